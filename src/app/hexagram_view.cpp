#include "app/hexagram_view.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <cmath>

#include "qt_text/qt_text.h"
#include "classic_text/classic_text.h"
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

void HexagramView::SetHexagram(const ReadingHexagram& hexagram) {
  lines_ = hexagram.lines;
  king_wen_ = hexagram.king_wen;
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

QString HexagramView::LineToolTip(int line) const {
  if (king_wen_ == 0) return {};
  const LineOfText& text = LineTextOf(king_wen_, line);
  QString tip = Q(text.label) + QStringLiteral("：") + Q(text.text);
  return out_of_date_ ? Q(kOutOfDateTip) + QLatin1Char('\n') + tip : tip;
}

int HexagramView::LineAt(int y) const {
  const HexagramMetrics& metrics = MetricsOf(size_);
  const qreal band_top = (metrics.pitch - metrics.bar_height) / 2;
  const int from_top = static_cast<int>(std::floor((y + band_top) / metrics.pitch));
  return 6 - std::clamp(from_top, 0, 5);
}

bool HexagramView::event(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QWidget::event(event);
  const auto* help = static_cast<QHelpEvent*>(event);
  const QString tip = LineToolTip(LineAt(help->pos().y()));
  if (tip.isEmpty()) {
    QToolTip::hideText();
    event->ignore();
  } else {
    QToolTip::showText(help->globalPos(), tip, this);
  }
  return true;
}

void HexagramView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QColor ink = palette().color(QPalette::WindowText);
  DrawHexagram(painter, QPointF(0, 0), MetricsOf(size_), lines_, moving_line_, ink, out_of_date_ ? ink : kMovingRed);
}

}  // namespace qelvora
