#pragma once

// The casting room: the worksheet's two casts (心易加時辰 and 時間取卦, here),
// the drawing they share (casting_machinery.h), the trigram and hexagram
// tables (hexagram_tables.h), and the casts by other methods with their
// worksheet command (cast_methods.h, method_cast.h, trigram_choice.h).

#include "worksheet/worksheet.h"

namespace qelvora {

// Both casts first clear Text21 and set NumberCastFlag and TimeCastFlag to
// mark which cast was clicked, and keep that even when they stop. They stop
// before drawing anything, so a refused click never shows an earlier reading
// as if it were this one.

// 心易加時辰: the primary hexagram of Combo1(1) (upper) over Combo1(0)
// (lower), its line lower + HourBranchNo + upper moved. Stops with
// "請檢查下/上卦數" when a box holds its prompt, no number, a negative number
// or one beyond 32 bits, or when that sum leaves 16 bits; then with
// "Please Check Input Time" when the hour pillar Text17 is empty.
void CastFromChosenNumbers(Worksheet& sheet);

// 時間取卦: writes the upper number year branch + lunar month + lunar day and
// the lower number upper + HourBranchNo into Combo1, casts from them and moves
// the lower number's line. Stops with "Please Check Input Time" when Text17 is
// empty, then with "請檢查下/上卦數" when a number is negative or leaves 16 bits.
void CastFromDateAndHour(Worksheet& sheet);

}  // namespace qelvora
