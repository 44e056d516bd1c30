/*
 * Checks that a moment read from the system clock carries the wall time, offset and zone that TZ
 * sets. A scoped guard changes TZ for the whole process and puts the former state back when it
 * goes, so each case starts from the same setting.
 */
#include "moment/system_clock.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <ctime>
#include <optional>
#include <string>

namespace qelvora {
namespace {

using namespace std::chrono;

// Sets the system's zone (TZ, in the POSIX form both C libraries read) for one test.
class SystemZone {
 public:
  explicit SystemZone(const char* tz) {
    // Copied before Set, since changing the environment may invalidate getenv's pointer; no value
    // means TZ was unset.
    if (const char* before = std::getenv("TZ")) before_ = before;
    Set(tz);
  }
  ~SystemZone() { before_ ? Set(before_->c_str()) : Unset(); }

 private:
  static void Set(const char* tz) {
#ifdef _WIN32
    _putenv_s("TZ", tz);
    _tzset();
#else
    setenv("TZ", tz, 1);
    tzset();
#endif
  }
  static void Unset() {
#ifdef _WIN32
    // On Windows an empty value removes the variable.
    _putenv_s("TZ", "");
    _tzset();
#else
    unsetenv("TZ");
    tzset();
#endif
  }
  std::optional<std::string> before_;
};

TEST(SystemClock, ReadsTheSystemsZoneWithItsOffsetAtTheInstant) {
  struct Case {
    const char* tz;
    seconds offset;
  };
  // POSIX counts offsets west of UTC as positive, so "CST-8" is eight hours ahead and "EST5" five
  // behind.
  const Case cases[] = {{"CST-8", hours{8}}, {"EST5", -hours{5}}, {"IST-5:30", hours{5} + minutes{30}}, {"UTC0", hours{0}}};
  const Instant instant = sys_days{2024y / 3 / 5} + hours{6} + minutes{7} + seconds{9};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tz);
    const SystemZone zone(c.tz);
    const Moment moment = SystemClockMoment(instant);
    EXPECT_EQ(moment.instant, instant);
    EXPECT_EQ(moment.wall, WallAtOffset(instant, c.offset));
    EXPECT_EQ(moment.Offset(), c.offset);
    EXPECT_EQ(moment.zone, Zone::Fixed(c.offset));
  }
  const SystemZone china("CST-8");
  EXPECT_EQ(SystemClockMoment(instant).zone, Zone());  // China's own zone
  const Moment now = SystemClockNow();
  EXPECT_LE(abs(now.instant - floor<seconds>(system_clock::now())), seconds{2});
}

}  // namespace
}  // namespace qelvora
