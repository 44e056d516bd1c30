#include "cli/local_clock.h"

#include <cstdio>
#include <ctime>

namespace qelvora {

ClockReading LocalClockNow() { return LocalClockAt(std::chrono::system_clock::now()); }

ClockReading LocalClockAt(std::chrono::system_clock::time_point instant) {
  const std::time_t now = std::chrono::system_clock::to_time_t(instant);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  using namespace std::chrono;
  return {year{local.tm_year + 1900} / month{static_cast<unsigned>(local.tm_mon + 1)} /
              day{static_cast<unsigned>(local.tm_mday)},
          local.tm_hour, local.tm_min, local.tm_sec == 60 ? 59 : local.tm_sec};  // a leap second reads as :59
}

std::string LocalClockText(const ClockReading& reading) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(reading.date.year()),
                static_cast<unsigned>(reading.date.month()), static_cast<unsigned>(reading.date.day()), reading.hour,
                reading.minute, reading.second);
  return text;
}

}  // namespace qelvora
