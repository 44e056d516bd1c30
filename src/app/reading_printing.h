#pragma once

// 列印… and 匯出 PDF… of the companion window: the printed page of a
// reading (print/) on the printer the print dialog gives, or as a PDF file
// where the save dialog says, written whole or not at all.

#include "printed_reading/printed_reading.h"
#include "worksheet/worksheet.h"

class QWidget;

namespace qelvora {

// Sets the printer up for page, asks through the print dialog over parent
// and prints; completes, printing nothing, when the dialog is cancelled.
// Stops with 「無法列印」 when the printer fails.
Outcome PrintThroughDialog(const PrintedReading& page, QWidget* parent);

// Asks through the save dialog over parent where to write the PDF (.pdf is
// added to a name without it) and writes it whole; completes, writing
// nothing, when the dialog is cancelled. Stops with 「無法存檔: <path>」 and the reason.
Outcome ExportPdfThroughDialog(const PrintedReading& page, QWidget* parent);

}  // namespace qelvora
