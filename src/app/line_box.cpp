#include "app/line_box.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>

namespace qelvora {
namespace {

// The gap a line edit leaves between its contents' edge and the text.
constexpr int kTextMargin = 2;

}  // namespace

LineBox::LineBox(QWidget* parent) : QWidget(parent) {
  // Stands in the tab order like a combo box; being disabled, it is passed over.
  setFocusPolicy(Qt::StrongFocus);
}

void LineBox::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  update();
}

void LineBox::setTextColour(std::optional<QColor> colour) {
  text_colour_ = colour;
  update();
}

// Paints what an editable combo box paints: its frame and arrow, then, as its
// line edit would, the edit field's background and the text centred upright in it.
void LineBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QStyleOptionComboBox combo;
  combo.initFrom(this);
  combo.editable = true;
  combo.subControls = QStyle::SC_All;
  style()->drawComplexControl(QStyle::CC_ComboBox, &combo, &painter, this);

  QStyleOptionFrame field;
  field.initFrom(this);
  field.rect = style()->subControlRect(QStyle::CC_ComboBox, &combo, QStyle::SC_ComboBoxEditField, this);
  field.lineWidth = 0;
  field.state |= QStyle::State_Sunken;
  style()->drawPrimitive(QStyle::PE_PanelLineEdit, &field, &painter, this);
  if (text_.isEmpty()) return;

  const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &field, this);
  const QFontMetrics metrics = fontMetrics();
  const int line_height = std::max(metrics.boundingRect(text_).height(), metrics.height());
  const int top = contents.y() + (contents.height() - line_height + 1) / 2;
  painter.setClipRect(contents);
  painter.setPen(text_colour_.value_or(palette().color(QPalette::Text)));
  painter.drawText(QPoint(contents.x() + kTextMargin, top + metrics.ascent()), text_);
}

}  // namespace qelvora
