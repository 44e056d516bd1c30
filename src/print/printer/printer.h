#pragma once

// The printed page of a reading on a printer, for the companion window's
// 列印…: the printer set up for the page before its dialog, then printed.

#include <QPrinter>

#include "printed_reading/printed_reading.h"
#include "worksheet/worksheet.h"

namespace qelvora {

inline constexpr std::u16string_view kCannotPrint = u"無法列印";

// A4, portrait, with the page's margins, and the question (or the
// hexagrams) as the document's name in the printer's queue; the dialog may
// change any of it.
void SetUpPrinter(QPrinter& printer, const PrintedReading& page);

// Prints page on printer, on whatever paper its dialog chose. Stops with
// 「無法列印」 when the printer cannot be opened or reports an error.
Outcome PrintReading(const PrintedReading& page, QPrinter& printer);

}  // namespace qelvora
