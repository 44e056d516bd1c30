#pragma once

// Six lines of a hexagram drawn as bars, the top line uppermost: a yang line
// whole, a yin line broken in the middle; the moving line, when there is
// one, in red and marked 動 at its right. The companion window and the
// printed page both draw with it, each at its own scale.

#include <QColor>
#include <QPointF>
#include <QSizeF>
#include <array>

#include "reading/reading.h"

class QPainter;

namespace qelvora {

struct HexagramMetrics {
  qreal bar_width;
  qreal bar_height;
  qreal pitch;       // from one line to the next
  qreal gap;         // the break of a yin line
  qreal mark_width;  // room for 動 beside the moving line

  constexpr HexagramMetrics Scaled(qreal factor) const {
    return {bar_width * factor, bar_height * factor, pitch * factor, gap * factor, mark_width * factor};
  }
  constexpr QSizeF Size() const { return {bar_width + mark_width, 5 * pitch + bar_height}; }
};

// In the companion window's pixels; the small size, for 錯卦 and 綜卦, has no moving line.
inline constexpr HexagramMetrics kLargeHexagram{60, 8, 14, 12, 18};
inline constexpr HexagramMetrics kSmallHexagram{36, 5, 9, 8, 0};

inline constexpr QColor kMovingRed(192, 0, 0);

// Draws lines (bottom first) with the top left corner at origin, in ink; the
// moving line (1 to 6, 0 for none) in moving_ink, marked 動 in the painter's font.
void DrawHexagram(QPainter& painter, QPointF origin, const HexagramMetrics& metrics, const std::array<Line, 6>& lines,
                  int moving_line, const QColor& ink, const QColor& moving_ink);

}  // namespace qelvora
