#include <gtest/gtest.h>

#include <QApplication>

#include "support/private_home.h"
#include "support/test_platform.h"

// Real widgets on the X server when there is one, else on Qt's offscreen
// platform; in a home of the run's own.
int main(int argc, char* argv[]) {
  const qelvora::testing_support::PrivateHome home;
  if (!home.Made() || !qelvora::testing_support::ChooseTestPlatform(home.Path())) return 1;
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
