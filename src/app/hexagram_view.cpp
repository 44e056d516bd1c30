#include "app/hexagram_view.h"

#include <QPainter>

#include "app/qt_text.h"
#include "reading/reading_texts.h"

namespace qelvora {
namespace {

struct Metrics {
  int bar_width;
  int bar_height;
  int pitch;  // from one line to the next
  int gap;    // the break of a yin line
};
constexpr Metrics kLarge{60, 8, 14, 12};
constexpr Metrics kSmall{36, 5, 9, 8};
constexpr int kMarkWidth = 18;  // room for 動 beside the moving line
constexpr QColor kMovingRed(192, 0, 0);

constexpr const Metrics& MetricsOf(HexagramView::Size size) {
  return size == HexagramView::Size::Large ? kLarge : kSmall;
}

}  // namespace

HexagramView::HexagramView(Size size, QWidget* parent) : QWidget(parent), size_(size) {
  setFixedSize(sizeHint());
}

QSize HexagramView::sizeHint() const {
  const Metrics& m = MetricsOf(size_);
  return {m.bar_width + (size_ == Size::Large ? kMarkWidth : 0), 5 * m.pitch + m.bar_height};
}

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
  const Metrics& m = MetricsOf(size_);
  QPainter painter(this);
  const QColor ink = palette().color(QPalette::WindowText);
  for (int line = 1; line <= 6; ++line) {
    const bool moving = line == moving_line_;
    const QColor colour = moving && !out_of_date_ ? kMovingRed : ink;
    const int top = (6 - line) * m.pitch;
    if (lines_[static_cast<std::size_t>(line - 1)] == Line::Yang) {
      painter.fillRect(0, top, m.bar_width, m.bar_height, colour);
    } else {
      const int half = (m.bar_width - m.gap) / 2;
      painter.fillRect(0, top, half, m.bar_height, colour);
      painter.fillRect(m.bar_width - half, top, half, m.bar_height, colour);
    }
    if (moving) {
      painter.setPen(colour);
      painter.drawText(QRect(m.bar_width, top - m.pitch / 2, kMarkWidth, m.bar_height + m.pitch),
                       Qt::AlignCenter, Q(kMovingMark));
    }
  }
}

}  // namespace qelvora
