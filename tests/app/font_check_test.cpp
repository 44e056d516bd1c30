// The start-up font check under a font configuration without a single font,
// as on a system installed without the two font packages. Its own program:
// the configuration has to be in place before Qt reads it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include "app/startup.h"
#include "support/private_home.h"
#include "support/test_platform.h"

namespace qelvora {
namespace {

TEST(FontCheck, WithoutAChineseFontSaysSoOnceOnStandardErrorAndOnceInAMessage) {
  EXPECT_FALSE(HasChineseFont());
  QString shown;
  int boxes = 0;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      ++boxes;
      shown = box->text();
      box->accept();
    }
  });
  poll.start(10);
  ::testing::internal::CaptureStderr();
  const bool warned = WarnIfNoChineseFont(nullptr);
  const std::string error = ::testing::internal::GetCapturedStderr();
  poll.stop();

  EXPECT_TRUE(warned);
  EXPECT_EQ(error, std::string(kNoChineseFontLine) + "\n");
  EXPECT_NE(error.find("fonts-arphic-uming"), std::string::npos);
  EXPECT_NE(error.find("fonts-arphic-ukai"), std::string::npos);
  EXPECT_EQ(boxes, 1);
  EXPECT_TRUE(shown.contains("fonts-arphic-uming") && shown.contains("fonts-arphic-ukai")) << shown.toStdString();
}

}  // namespace
}  // namespace qelvora

int main(int argc, char* argv[]) {
  const qelvora::testing_support::PrivateHome home;
  QTemporaryDir folder;
  const QString config = QDir(folder.path()).filePath("fonts.conf");
  QFile file(config);
  if (!home.Made() || !folder.isValid() || !file.open(QIODevice::WriteOnly)) return 1;
  file.write("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig></fontconfig>\n");
  file.close();
  qputenv("FONTCONFIG_FILE", config.toLocal8Bit());
  if (!qelvora::testing_support::ChooseTestPlatform(home.Path())) return 1;
  qelvora::testing_support::DropPlatformRemarks();  // the test reads standard error
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
