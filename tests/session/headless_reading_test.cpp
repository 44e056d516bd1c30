// A reading without a window is the worksheet the window leaves after the
// same clicks, and a worksheet used for one reading gives the next one as a
// fresh worksheet would.

#include "session/headless_reading.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/text.h"
#include "support/window_clicks.h"
#include "support/moments.h"

namespace qelvora {
namespace {

using namespace std::chrono;
using testing_support::Utf8;

struct Case {
  const char* what;
  ReadingRequest request;
};

ReadingRequest At(year_month_day date, int hour, int minute, std::optional<std::array<std::u16string, 2>> numbers) {
  return {testing_support::ChinaClock(date, hour, minute, 9), std::move(numbers)};
}

const Case kCases[] = {
    {"時間取卦", At(2024y / March / 5, 14, 7, std::nullopt)},
    {"心易加時辰", At(2024y / March / 5, 14, 7, std::array<std::u16string, 2>{u"5", u"3"})},
    {"a leap month, 子 hour", At(2023y / April / 10, 23, 30, std::nullopt)},
    {"numbers as typed", At(1984y / February / 2, 0, 5, std::array<std::u16string, 2>{u"007", u"1.5"})},
};

MemoryWorksheet Clicked(const ReadingRequest& request) {
  std::optional<std::pair<std::u16string, std::u16string>> numbers;
  if (request.numbers) numbers = std::pair{(*request.numbers)[0], (*request.numbers)[1]};
  return testing_support::WindowReading(request.moment, numbers);
}

TEST(HeadlessReading, IsTheWorksheetTheWindowsClicksLeave) {
  MemoryWorksheet reused;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const MemoryWorksheet clicked = Clicked(c.request);
    const Result<HeadlessReading, Stop> reading = RunReading(c.request);
    ASSERT_TRUE(reading.has_value()) << Utf8(reading.error().message);
    EXPECT_EQ(reading->sheet.Texts(), clicked.Texts());
    EXPECT_EQ(reading->sheet.Vars(), clicked.Vars());
    EXPECT_EQ(reading->reading.primary.name, ReadingOf(*LastCast(clicked)).primary.name);
    EXPECT_EQ(reading->reading.moving_line, ReadingOf(*LastCast(clicked)).moving_line);

    // One worksheet for every reading, as a batch keeps it, holds nothing of the one before.
    const Result<Reading, Stop> again = RunReadingOn(reused, c.request);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(reused.Texts(), clicked.Texts());
    EXPECT_EQ(reused.Vars(), clicked.Vars());
    EXPECT_TRUE(reused.Messages().empty());
  }
}

TEST(HeadlessReading, StopsWithTheFirstRefusalAsTheWindowShowsIt) {
  const Case refused[] = {
      {"a year the calendar lacks", At(1911y / December / 31, 12, 0, std::nullopt)},
      {"a negative number", At(2024y / March / 5, 14, 7, std::array<std::u16string, 2>{u"-1", u"3"})},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    const MemoryWorksheet clicked = Clicked(c.request);
    ASSERT_FALSE(clicked.Messages().empty());
    const Result<HeadlessReading, Stop> reading = RunReading(c.request);
    ASSERT_FALSE(reading.has_value());
    EXPECT_EQ(reading.error().message, clicked.Messages().front());
  }
}

}  // namespace
}  // namespace qelvora
