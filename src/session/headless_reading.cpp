#include "session/headless_reading.h"

#include "calendar/convert_to_lunar.h"
#include "casting/cast_commands.h"
#include "casting/method_cast.h"
#include "pillars/four_pillars.h"
#include "reading/reading_texts.h"
#include "worksheet/take_time.h"

namespace qelvora {
namespace {

// A fresh worksheet, as the window opens, copied for each reading rather than built again.
const MemoryWorksheet& OpenedWorksheet() {
  static const MemoryWorksheet opened;
  return opened;
}

}  // namespace

Outcome TakeMomentOn(MemoryWorksheet& sheet, const Moment& moment) {
  sheet = OpenedWorksheet();
  sheet.SetClock(moment);
  TakeSystemTime(sheet);
  ConvertToLunar(sheet);
  if (!sheet.Messages().empty()) return Stop(sheet.Messages().front());
  ComputeFourPillars(sheet);
  return kCompleted;
}

Result<CastInput, Stop> CastOn(MemoryWorksheet& sheet, const std::optional<std::array<std::u16string, 2>>& numbers,
                               const std::optional<MethodInputs>& method) {
  if (method) {
    CastByMethod(sheet, *method);
  } else if (numbers) {
    sheet.SetText(Combo1(0), (*numbers)[0]);
    sheet.SetText(Combo1(1), (*numbers)[1]);
    CastFromChosenNumbers(sheet);
  } else {
    CastFromDateAndHour(sheet);
  }
  if (!sheet.Messages().empty()) return Unexpected{Stop(sheet.Messages().front())};
  // A completed cast always moves a line; the window would show 尚未起卦 if it did not.
  const Result<CastInput, NoCast> cast = LastCast(sheet);
  if (!cast) return Unexpected{Stop(kNothingToRead)};
  return *cast;
}

Result<Reading, Stop> RunReadingOn(MemoryWorksheet& sheet, const ReadingRequest& request) {
  if (const Outcome stop = TakeMomentOn(sheet, request.moment)) return Unexpected{*stop};
  const Result<CastInput, Stop> cast = CastOn(sheet, request.numbers, request.method);
  if (!cast) return Unexpected{cast.error()};
  return ReadingOf(*cast);
}

Result<HeadlessReading, Stop> RunReading(const ReadingRequest& request) {
  MemoryWorksheet sheet;
  const Result<Reading, Stop> reading = RunReadingOn(sheet, request);
  if (!reading) return Unexpected{reading.error()};
  return HeadlessReading{std::move(sheet), *reading};
}

}  // namespace qelvora
