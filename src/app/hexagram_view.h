#pragma once

// Six lines of a hexagram drawn as bars, the top line uppermost: a yang line
// whole, a yin line broken in the middle; the moving line, when there is
// one, is drawn in red and marked 動 at its right (print/hexagram_drawing.h).

#include <QWidget>
#include <array>

#include "reading/reading.h"

namespace qelvora {

class HexagramView : public QWidget {
  Q_OBJECT

 public:
  enum class Size { Large, Small };

  explicit HexagramView(Size size, QWidget* parent = nullptr);

  void SetLines(const std::array<Line, 6>& lines);  // bottom first
  void SetMovingLine(int line);                     // 1 to 6; 0 for none
  // Out of date, every line is drawn in the text colour, the moving one too.
  void SetOutOfDate(bool out_of_date);
  const std::array<Line, 6>& Lines() const { return lines_; }
  int MovingLine() const { return moving_line_; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Describe();

  Size size_;
  std::array<Line, 6> lines_{};
  int moving_line_ = 0;
  bool out_of_date_ = false;
};

}  // namespace qelvora
