#include "app/hexagram_view.h"

#include <QPainter>

#include "app/qt_text.h"
#include "print/hexagram_drawing.h"
#include "reading/reading_texts.h"

namespace qelvora {
namespace {

constexpr const HexagramMetrics& MetricsOf(HexagramView::Size size) {
  return size == HexagramView::Size::Large ? kLargeHexagram : kSmallHexagram;
}

}  // namespace

HexagramView::HexagramView(Size size, QWidget* parent) : QWidget(parent), size_(size) {
  setFixedSize(sizeHint());
}

QSize HexagramView::sizeHint() const { return MetricsOf(size_).Size().toSize(); }

void HexagramView::SetLines(const std::array<Line, 6>& lines) {
  lines_ = lines;
  moving_line_ = 0;
  Describe();
  update();
}

// Spoken as the line boxes show the lines, top line first.
void HexagramView::Describe() {
  QString text;
  for (int line = 6; line >= 1; --line) {
    if (line < 6) text += QLatin1Char(' ');
    text += Q(LineText(lines_[static_cast<std::size_t>(line - 1)]));
    if (line == moving_line_) text += Q(kMovingMark);
  }
  setAccessibleDescription(text);
}

void HexagramView::SetMovingLine(int line) {
  moving_line_ = line;
  Describe();
  update();
}

void HexagramView::SetOutOfDate(bool out_of_date) {
  out_of_date_ = out_of_date;
  update();
}

void HexagramView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QColor ink = palette().color(QPalette::WindowText);
  DrawHexagram(painter, QPointF(0, 0), MetricsOf(size_), lines_, moving_line_, ink, out_of_date_ ? ink : kMovingRed);
}

}  // namespace qelvora
