#include "app/classic_texts_view.h"

#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include "qt_text/qt_text.h"
#include "print/hexagram_drawing.h"

namespace qelvora {
namespace {

constexpr int kBarWidth = 3;     // pixels
constexpr int kBarSpacing = 8;   // between the bar and the text
constexpr std::u16string_view kLabelGap = u"\u3000";

QLabel* WrappedLabel(QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setWordWrap(true);
  label->setTextFormat(Qt::PlainText);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return label;
}

}  // namespace

// One section: its heading and a label a passage, "卦辭　…".
class ClassicTextsView::Section : public QWidget {
 public:
  explicit Section(QWidget* parent) : QWidget(parent), layout_(new QVBoxLayout(this)) {
    layout_->setContentsMargins(kBarWidth + kBarSpacing, 2, 0, 2);
    layout_->setSpacing(2);
    heading_ = new QLabel(this);
    QFont font;
    font.setFamilies(KaiFaces());
    font.setPixelSize(15);
    heading_->setFont(font);
    layout_->addWidget(heading_);
  }

  void Show(const TextSection& section) {
    heading_->setText(Q(section.heading));
    while (passages_.size() < section.passages.size()) {
      passages_.push_back(WrappedLabel(this));
      layout_->addWidget(passages_.back());
    }
    for (std::size_t i = 0; i < passages_.size(); ++i) {
      QLabel* label = passages_[i];
      label->setVisible(i < section.passages.size());
      if (i < section.passages.size()) {
        const Passage& passage = section.passages[i];
        label->setText(Q(passage.label) + Q(kLabelGap) + Q(passage.text));
      }
    }
    set_apart_ = section.set_apart;
    update();
  }

  void SetOutOfDate(bool out_of_date) {
    out_of_date_ = out_of_date;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!set_apart_) return;
    QPainter painter(this);
    painter.fillRect(QRect(0, 0, kBarWidth, height()),
                     out_of_date_ ? palette().color(QPalette::WindowText) : kMovingRed);
  }

 private:
  QVBoxLayout* layout_;
  QLabel* heading_;
  std::vector<QLabel*> passages_;
  bool set_apart_ = false;
  bool out_of_date_ = false;
};

ClassicTextsView::ClassicTextsView(int height, QWidget* parent) : QScrollArea(parent), content_(new QWidget) {
  setFixedHeight(height);
  setWidgetResizable(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFrameShape(QFrame::NoFrame);
  auto* layout = new QVBoxLayout(content_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(6);
  layout->addStretch(1);
  setWidget(content_);
  // The texts lie on the window's ground, as the labels above them do.
  viewport()->setAutoFillBackground(false);
  content_->setAutoFillBackground(false);
}

ClassicTextsView::Section* ClassicTextsView::SectionAt(std::size_t index) {
  while (sections_.size() <= index) {
    auto* section = new Section(content_);
    section->setObjectName(QStringLiteral("textSection%1").arg(sections_.size()));
    // Before the stretch that keeps the sections at the top.
    static_cast<QVBoxLayout*>(content_->layout())->insertWidget(static_cast<int>(sections_.size()), section);
    sections_.push_back(section);
  }
  return sections_[index];
}

void ClassicTextsView::Show(const std::vector<TextSection>& sections) {
  for (std::size_t i = 0; i < sections.size(); ++i) SectionAt(i)->Show(sections[i]);
  for (std::size_t i = 0; i < sections_.size(); ++i) sections_[i]->setVisible(i < sections.size());
  verticalScrollBar()->setValue(0);
}

void ClassicTextsView::SetOutOfDate(bool out_of_date) {
  for (Section* section : sections_) section->SetOutOfDate(out_of_date);
}

}  // namespace qelvora
