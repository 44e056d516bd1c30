#include "worksheet/take_time.h"

#include <chrono>

namespace qelvora {

void TakeSystemTime(Worksheet& sheet) {
  RunCommand(sheet, [](WorksheetEdit& edit) {
    using namespace std::chrono;
    const WallTime now = edit.Now().wall;
    const local_days day = floor<days>(now);
    const year_month_day date{day};
    const hh_mm_ss time{now - day};
    edit.SetText(Field::Text13, NumberToText(static_cast<int>(date.year())));
    edit.SetText(Field::Text14, NumberToText(static_cast<unsigned>(date.month())));
    edit.SetText(Field::Text15, NumberToText(static_cast<unsigned>(date.day())));
    edit.SetText(Field::Text16, NumberToText(static_cast<int>(time.hours().count())));
    edit.SetText(Field::Text18, NumberToText(static_cast<int>(time.minutes().count())) + u":" +
                                    NumberToText(static_cast<int>(time.seconds().count())));
    return kCompleted;
  });
}

}  // namespace qelvora
