#pragma once

// A line of a hexagram as the window shows it: a display field that looks
// like a disabled editable combo box and holds only its text. The twelve line
// boxes stay disabled for the whole run, so a real combo box with its line
// edit, list and completer would be built and laid out for nothing.

#include <QColor>
#include <QString>
#include <QWidget>
#include <optional>

namespace qelvora {

class LineBox : public QWidget {
  Q_OBJECT

 public:
  explicit LineBox(QWidget* parent = nullptr);

  QString text() const { return text_; }
  void setText(const QString& text);
  // The colour of the text, in place of the palette's text colour; none for the palette's.
  void setTextColour(std::optional<QColor> colour);
  std::optional<QColor> textColour() const { return text_colour_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
  std::optional<QColor> text_colour_;
};

}  // namespace qelvora
