#include "print/printer/printer.h"

#include <QPainter>

#include "print/reading_page.h"
#include "qt_text/qt_text.h"

namespace qelvora {

void SetUpPrinter(QPrinter& printer, const PrintedReading& page) {
  printer.setPageLayout(ReadingPageLayout());
  printer.setDocName(Q(page.question.empty() ? page.chain[0].name : page.question));
}

Outcome PrintReading(const PrintedReading& page, QPrinter& printer) {
  QPainter painter;
  if (!painter.begin(&printer)) return Stop(kCannotPrint);
  PaintReading(page, printer, painter);
  if (!painter.end() || printer.printerState() == QPrinter::Error) return Stop(kCannotPrint);
  return kCompleted;
}

}  // namespace qelvora
