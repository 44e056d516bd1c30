#pragma once

// A worked example cast on a worksheet, through the worksheet's own casts.

#include "cases/worked_examples.h"
#include "worksheet/worksheet.h"

namespace qelvora {

// Writes the book's moment into the worksheet as far as the book gives it
// (the year branch into Text1, the lunar month and day into Text11 and
// Text12, the day pillar into Text3, the hour branch into Text17) and the
// values the four pillars would leave (YearBranch, HourBranchNo), then casts
// the example by its method: the cast from the date, from the two numbers,
// or by method from its text with the book's counts or from its two
// trigrams. Fields the example does not give keep their texts.
void ReplayExample(Worksheet& sheet, const WorkedExample& example);

}  // namespace qelvora
