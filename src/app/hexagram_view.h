#pragma once

// Six lines of a hexagram drawn as bars, the top line uppermost: a yang line
// whole, a yin line broken in the middle; the moving line, when there is
// one, is drawn in red and marked 動 at its right (print/hexagram_drawing.h).
// Each line's tooltip is its label and its text in the classic: 九四：或躍在淵，无咎。

#include <QString>
#include <QWidget>
#include <array>

#include "reading/reading.h"

namespace qelvora {

class HexagramView : public QWidget {
  Q_OBJECT

 public:
  enum class Size { Large, Small };

  explicit HexagramView(Size size, QWidget* parent = nullptr);

  void SetHexagram(const ReadingHexagram& hexagram);
  void SetMovingLine(int line);  // 1 to 6; 0 for none
  // Out of date, every line is drawn in the text colour, the moving one too,
  // and each tooltip says first that the inputs have changed.
  void SetOutOfDate(bool out_of_date);
  const std::array<Line, 6>& Lines() const { return lines_; }
  int MovingLine() const { return moving_line_; }
  // The tooltip of line 1 (bottom) to 6; empty before a hexagram is set.
  QString LineToolTip(int line) const;

  QSize sizeHint() const override;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void Describe();
  // The line drawn at height y, 1 to 6: each line owns the band around its bar.
  int LineAt(int y) const;

  Size size_;
  std::array<Line, 6> lines_{};
  int king_wen_ = 0;  // 0 before a hexagram is set
  int moving_line_ = 0;
  bool out_of_date_ = false;
};

}  // namespace qelvora
