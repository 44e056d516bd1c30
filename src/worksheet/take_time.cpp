#include "worksheet/take_time.h"

namespace qelvora {

void TakeSystemTime(Worksheet& sheet) {
  RunCommand(sheet, [](WorksheetEdit& edit) {
    const ClockReading now = edit.Now();
    edit.SetText(Field::Text13, NumberToText(static_cast<int>(now.date.year())));
    edit.SetText(Field::Text14, NumberToText(static_cast<unsigned>(now.date.month())));
    edit.SetText(Field::Text15, NumberToText(static_cast<unsigned>(now.date.day())));
    edit.SetText(Field::Text16, NumberToText(now.hour));
    edit.SetText(Field::Text18, NumberToText(now.minute) + u":" + NumberToText(now.second));
    return kCompleted;
  });
}

}  // namespace qelvora
