#include "print/hexagram_drawing.h"

#include <QPainter>
#include <QRectF>

#include "qt_text/qt_text.h"
#include "reading/reading_texts.h"

namespace qelvora {

void DrawHexagram(QPainter& painter, QPointF origin, const HexagramMetrics& m, const std::array<Line, 6>& lines,
                  int moving_line, const QColor& ink, const QColor& moving_ink) {
  for (int line = 1; line <= 6; ++line) {
    const bool moving = line == moving_line;
    const QColor& colour = moving ? moving_ink : ink;
    const qreal top = origin.y() + (6 - line) * m.pitch;
    if (lines[static_cast<std::size_t>(line - 1)] == Line::Yang) {
      painter.fillRect(QRectF(origin.x(), top, m.bar_width, m.bar_height), colour);
    } else {
      const qreal half = (m.bar_width - m.gap) / 2;
      painter.fillRect(QRectF(origin.x(), top, half, m.bar_height), colour);
      painter.fillRect(QRectF(origin.x() + m.bar_width - half, top, half, m.bar_height), colour);
    }
    if (moving) {
      painter.setPen(colour);
      painter.drawText(QRectF(origin.x() + m.bar_width, top - m.pitch / 2, m.mark_width, m.bar_height + m.pitch),
                       Qt::AlignCenter, Q(kMovingMark));
    }
  }
}

}  // namespace qelvora
