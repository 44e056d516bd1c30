#pragma once

// The printed page of a reading, set on any paged device: a QPdfWriter (see
// pdf_file.h) or a QPrinter (printer/). One A4 page, two when the texts run
// on: the question; the moment, its pillars and solar terms, the cast and
// its rules; 本卦 → 互卦 → 變卦 drawn as the companion window draws them,
// the moving line marked; 錯卦 and 綜卦 beside 體, 用 and their relations;
// the classic's texts, the moving line's set apart; and the journal's note.
// In the package's Ming face, names and captions in its Kai face
// (qt_text/qt_text.h). A QGuiApplication must exist: fonts need one.

#include <QPageLayout>

#include "printed_reading/printed_reading.h"

class QPagedPaintDevice;
class QPainter;

namespace qelvora {

// What the page is set for: A4, portrait, with 15 mm margins.
QPageLayout ReadingPageLayout();

// At most: a note longer than what the second page holds ends with （以下從略）.
inline constexpr int kMostReadingPages = 2;

// Sets page on device, in painter, which is open on device, within the
// device's page layout; returns the pages it took, 1 or 2.
int PaintReading(const PrintedReading& page, QPagedPaintDevice& device, QPainter& painter);

// The pages PaintReading would take on device, painting nothing.
int ReadingPageCount(const PrintedReading& page, QPagedPaintDevice& device);

}  // namespace qelvora
