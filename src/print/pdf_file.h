#pragma once

// The printed page of a reading as a PDF file. A QGuiApplication must exist.

#include <QByteArray>
#include <filesystem>
#include <string_view>

#include "printed_reading/printed_reading.h"
#include "worksheet/worksheet.h"

namespace qelvora {

// The page as PDF bytes: A4, one page or two (reading_page.h), the fonts'
// glyphs embedded, titled with the question, or the hexagrams when there is none.
QByteArray PdfOf(const PrintedReading& page);

// Writes PdfOf(page) to path as a whole, as the report is written: through a
// file beside it, renamed into place, so an earlier file is replaced only by
// the whole PDF. Stops with 「無法存檔: <path>」 and the reason.
Outcome WritePdfFile(const PrintedReading& page, const std::filesystem::path& path);

}  // namespace qelvora
