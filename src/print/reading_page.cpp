#include "print/reading_page.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>

#include "print/hexagram_drawing.h"
#include "printed_reading/printed_reading_texts.h"
#include "qt_text/qt_text.h"
#include "reading/reading_texts.h"
#include "worksheet/reading_captions.h"

namespace qelvora {
namespace {

constexpr qreal kMarginMm = 15;
constexpr qreal kLineSpacing = 1.35;     // of a font's height, for text set in lines
constexpr int kMostQuestionLines = 3;    // a longer question ends in an ellipsis
constexpr qreal kHexagramScaleMm = 0.35;  // one pixel of the companion window, in millimetres
const QColor kInk(0, 0, 0);
const QColor kCaptionInk(80, 80, 80);
const QColor kRuleInk(170, 170, 170);

QFont Face(const QStringList& faces, qreal points) {
  QFont font;
  font.setFamilies(faces);
  font.setPointSizeF(points);
  return font;
}

struct Fonts {
  QFont question = Face(KaiFaces(), 15);
  QFont name = Face(KaiFaces(), 18);
  QFont small_name = Face(KaiFaces(), 13);
  QFont heading = Face(KaiFaces(), 14);
  QFont section = Face(KaiFaces(), 12);
  QFont caption = Face(KaiFaces(), 10.5);
  QFont body = Face(MingFaces(), 10.5);
  QFont small = Face(MingFaces(), 9);
};

// A text broken into lines of a width, as Chinese text breaks: between any
// two characters, but never before a closing mark.
class Paragraph {
 public:
  Paragraph(const QString& text, const QFont& font, QPaintDevice& device, qreal width) : layout_(text, font, &device) {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout_.setTextOption(option);
    layout_.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout_.createLine(); line.isValid(); line = layout_.createLine()) {
      line.setLineWidth(width);
      line.setPosition(QPointF(0, y));
      y += line.height();
    }
    layout_.endLayout();
  }
  int LineCount() const { return layout_.lineCount(); }
  QTextLine Line(int index) const { return layout_.lineAt(index); }
  // Where line index begins in the text.
  int Start(int index) const { return layout_.lineAt(index).textStart(); }
  void Draw(QPainter& painter, int index, QPointF top_left) const {
    const QTextLine line = layout_.lineAt(index);
    line.draw(&painter, top_left - line.position());
  }

 private:
  QTextLayout layout_;
};

// Sets the page from the top down, a new page when one is full; paints only
// when it has a painter, so that the same steps also count the pages.
class PageSetter {
 public:
  PageSetter(QPagedPaintDevice& device, QPainter* painter)
      : device_(device), painter_(painter), width_(device.width()), height_(device.height()),
        dots_per_mm_(device.logicalDpiY() / 25.4) {}

  int Set(const PrintedReading& page);

 private:
  qreal Mm(qreal mm) const { return mm * dots_per_mm_; }
  qreal Height(const QFont& font) const { return QFontMetricsF(font, &device_).height(); }
  qreal Advance(const QFont& font, const QString& text) const {
    return QFontMetricsF(font, &device_).horizontalAdvance(text);
  }
  // The last page keeps a line at its foot for the mark of what was left out.
  qreal Bottom() const { return page_ < kMostReadingPages ? height_ : height_ - Height(fonts_.small) * kLineSpacing; }
  // Whether height fits below y_, on a new page if need be; false once the
  // last page is full, and from then on.
  bool MakeRoom(qreal height);
  void Write(const QString& text, const QFont& font, QPointF top_left, const QColor& ink = kInk);
  void Rule();
  // Beside a line of height below y_, the bar that sets the moving line's text apart, while it is set.
  void MarkApart(qreal height);

  // A caption in the first column and its text, broken into lines, beside it.
  void Row(std::u16string_view caption, const QString& text, const QFont& font, qreal caption_width,
           const QColor& ink = kInk, qreal indent = 0);
  void Question(const std::u16string& question);
  void Moment(const PrintedReading& page);
  void Chain(const PrintedReading& page);
  void HexagramColumn(const PrintedHexagram& hexagram, qreal x, qreal top);
  void OthersAndAnalysis(const PrintedReading& page);
  void Texts(const std::vector<TextSection>& sections);
  void Note(const std::u16string& note);

  QPagedPaintDevice& device_;
  QPainter* painter_;
  const qreal width_;
  const qreal height_;
  const qreal dots_per_mm_;
  const Fonts fonts_;
  int page_ = 1;
  qreal y_ = 0;
  bool elided_ = false;
  bool apart_ = false;
};

bool PageSetter::MakeRoom(qreal height) {
  if (elided_) return false;
  if (y_ + height <= Bottom()) return true;
  if (page_ == kMostReadingPages) {
    elided_ = true;
    return false;
  }
  if (painter_ != nullptr) device_.newPage();
  ++page_;
  y_ = 0;
  return true;
}

void PageSetter::Write(const QString& text, const QFont& font, QPointF top_left, const QColor& ink) {
  if (painter_ == nullptr) return;
  painter_->setFont(font);
  painter_->setPen(ink);
  painter_->drawText(top_left + QPointF(0, QFontMetricsF(font, &device_).ascent()), text);
}

void PageSetter::Rule() {
  if (!MakeRoom(Mm(4))) return;
  if (painter_ != nullptr) {
    painter_->setPen(QPen(kRuleInk, Mm(0.2)));
    painter_->drawLine(QPointF(0, y_ + Mm(2)), QPointF(width_, y_ + Mm(2)));
  }
  y_ += Mm(4);
}

void PageSetter::MarkApart(qreal height) {
  if (apart_ && painter_ != nullptr) painter_->fillRect(QRectF(0, y_, Mm(1), height), kMovingRed);
}

void PageSetter::Row(std::u16string_view caption, const QString& text, const QFont& font, qreal caption_width,
                     const QColor& ink, qreal indent) {
  const Paragraph paragraph(text, font, device_, width_ - indent - caption_width);
  const qreal pitch = std::max(Height(font), Height(fonts_.caption)) * kLineSpacing;
  for (int i = 0; i < std::max(1, paragraph.LineCount()); ++i) {
    if (!MakeRoom(pitch)) return;
    MarkApart(pitch);
    if (i == 0) Write(Q(caption), fonts_.caption, QPointF(indent, y_), kCaptionInk);
    if (painter_ != nullptr && i < paragraph.LineCount()) {
      painter_->setPen(ink);
      paragraph.Draw(*painter_, i, QPointF(indent + caption_width, y_));
    }
    y_ += pitch;
  }
}

void PageSetter::Question(const std::u16string& question) {
  const qreal caption_width = Mm(22);
  const qreal width = width_ - caption_width;
  // On one line, as the report writes it: a line break in it becomes a blank.
  QString text = Q(question);
  text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  const Paragraph paragraph(text, fonts_.question, device_, width);
  const qreal pitch = Height(fonts_.question) * kLineSpacing;
  const int lines = std::min(std::max(1, paragraph.LineCount()), kMostQuestionLines);
  MakeRoom(pitch * lines);
  Write(Q(kQuestionCaption), fonts_.caption, QPointF(0, y_ + (Height(fonts_.question) - Height(fonts_.caption))),
        kCaptionInk);
  for (int i = 0; i < lines && i < paragraph.LineCount(); ++i) {
    const QPointF at(caption_width, y_);
    if (i == kMostQuestionLines - 1 && paragraph.LineCount() > kMostQuestionLines) {
      Write(QFontMetricsF(fonts_.question, &device_).elidedText(text.mid(paragraph.Start(i)), Qt::ElideRight, width),
            fonts_.question, at);
    } else if (painter_ != nullptr) {
      painter_->setPen(kInk);
      paragraph.Draw(*painter_, i, at);
    }
    y_ += pitch;
  }
  if (paragraph.LineCount() == 0) y_ += pitch;
}

void PageSetter::Moment(const PrintedReading& page) {
  for (const TitledText& row : page.moment) {
    if (!row.text.empty()) Row(row.title, Q(row.text), fonts_.body, Mm(12));
  }
  if (!page.rules.empty()) Row({}, Q(page.rules), fonts_.small, 0);
  if (page.out_of_date) Row({}, Q(kOutOfDateNotice), fonts_.small, 0, kCaptionInk);
}

void PageSetter::HexagramColumn(const PrintedHexagram& hexagram, qreal x, qreal top) {
  const HexagramMetrics metrics = kLargeHexagram.Scaled(Mm(kHexagramScaleMm));
  qreal y = top;
  Write(Q(hexagram.title), fonts_.body, QPointF(x, y), kCaptionInk);
  y += Height(fonts_.body) * kLineSpacing;
  Write(Q(hexagram.name), fonts_.name, QPointF(x, y));
  y += Height(fonts_.name);
  Write(Q(hexagram.number), fonts_.small, QPointF(x, y), kCaptionInk);
  y += Height(fonts_.small) * kLineSpacing + Mm(1);
  if (painter_ == nullptr) return;
  painter_->setFont(fonts_.small);
  DrawHexagram(*painter_, QPointF(x, y), metrics, hexagram.lines, hexagram.moving_line, kInk, kMovingRed);
  // Each trigram's words at the middle of its three lines.
  const qreal half_trigram = (2 * metrics.pitch + metrics.bar_height) / 2;
  const qreal text_x = x + metrics.Size().width() + Mm(1.5);
  const qreal text_half = Height(fonts_.body) / 2;
  Write(Q(hexagram.upper), fonts_.body, QPointF(text_x, y + half_trigram - text_half));
  Write(Q(hexagram.lower), fonts_.body, QPointF(text_x, y + 3 * metrics.pitch + half_trigram - text_half));
}

void PageSetter::Chain(const PrintedReading& page) {
  const HexagramMetrics metrics = kLargeHexagram.Scaled(Mm(kHexagramScaleMm));
  const qreal above = Height(fonts_.body) * kLineSpacing + Height(fonts_.name) + Height(fonts_.small) * kLineSpacing +
                      Mm(1);
  if (!MakeRoom(above + metrics.Size().height() + Mm(3))) return;
  const qreal column = width_ / 3;
  for (std::size_t i = 0; i < page.chain.size(); ++i) {
    HexagramColumn(page.chain[i], column * static_cast<qreal>(i), y_);
    if (i + 1 < page.chain.size()) {
      const QString arrow = Q(u"→");
      Write(arrow, fonts_.heading,
            QPointF(column * static_cast<qreal>(i + 1) - Advance(fonts_.heading, arrow) - Mm(2),
                    y_ + above + (metrics.Size().height() - Height(fonts_.heading)) / 2),
            kCaptionInk);
    }
  }
  y_ += above + metrics.Size().height() + Mm(3);
}

void PageSetter::OthersAndAnalysis(const PrintedReading& page) {
  const HexagramMetrics metrics = kSmallHexagram.Scaled(Mm(kHexagramScaleMm));
  const qreal row_pitch = Height(fonts_.body) * kLineSpacing;
  const qreal height = std::max(metrics.Size().height() + Mm(2), row_pitch * static_cast<qreal>(page.analysis.size()));
  if (!MakeRoom(height)) return;
  // 錯卦 and 綜卦 side by side in the left half, each with its words to its right.
  for (std::size_t i = 0; i < page.others.size(); ++i) {
    const PrintedHexagram& hexagram = page.others[i];
    const qreal x = width_ / 4 * static_cast<qreal>(i);
    if (painter_ != nullptr) DrawHexagram(*painter_, QPointF(x, y_), metrics, hexagram.lines, 0, kInk, kInk);
    const qreal text_x = x + metrics.bar_width + Mm(3);
    Write(Q(hexagram.title), fonts_.body, QPointF(text_x, y_), kCaptionInk);
    Write(Q(hexagram.name), fonts_.small_name, QPointF(text_x, y_ + row_pitch));
    Write(Q(hexagram.number), fonts_.small, QPointF(text_x, y_ + row_pitch + Height(fonts_.small_name)), kCaptionInk);
  }
  // 體, 用 and the relations in the right half.
  qreal y = y_;
  const qreal caption_x = width_ / 2;
  const qreal text_x = caption_x + Mm(18);
  for (const TitledText& row : page.analysis) {
    Write(Q(row.title), fonts_.caption, QPointF(caption_x, y), kCaptionInk);
    Write(Q(row.text), fonts_.body, QPointF(text_x, y));
    y += row_pitch;
  }
  y_ += height;
}

void PageSetter::Texts(const std::vector<TextSection>& sections) {
  const qreal heading_height = Height(fonts_.heading) * kLineSpacing;
  const qreal section_height = Height(fonts_.section) * kLineSpacing;
  const qreal first_line = Height(fonts_.body) * kLineSpacing;
  if (!MakeRoom(heading_height + section_height + first_line)) return;
  Write(Q(kTextsCaption), fonts_.heading, QPointF(0, y_));
  y_ += heading_height;
  for (const TextSection& section : sections) {
    // A heading stays with the first line of its text.
    if (!MakeRoom(section_height + first_line)) return;
    const qreal indent = section.set_apart ? Mm(4) : 0;
    apart_ = section.set_apart;
    MarkApart(section_height);
    Write(Q(section.heading), fonts_.section, QPointF(indent, y_), section.set_apart ? kMovingRed : kInk);
    y_ += section_height;
    for (const Passage& passage : section.passages) Row(passage.label, Q(passage.text), fonts_.body, Mm(12), kInk, indent);
    apart_ = false;
    y_ += Mm(1.5);
  }
}

void PageSetter::Note(const std::u16string& note) {
  if (note.empty()) return;
  Rule();
  QString text = Q(note);
  const QStringList paragraphs = text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(QLatin1Char('\n'));
  for (qsizetype i = 0; i < paragraphs.size(); ++i) {
    Row(i == 0 ? kNoteCaption : std::u16string_view{}, paragraphs[i], fonts_.body, Mm(12));
  }
}

int PageSetter::Set(const PrintedReading& page) {
  Question(page.question);
  Rule();
  Moment(page);
  Rule();
  Chain(page);
  if (!page.moving_line.empty()) Row(kMovingLineTitle, Q(page.moving_line), fonts_.body, Mm(12));
  y_ += Mm(2);
  OthersAndAnalysis(page);
  Rule();
  Texts(page.texts);
  Note(page.note);
  if (elided_) {
    const QString mark = Q(kElided);
    Write(mark, fonts_.small, QPointF(width_ - Advance(fonts_.small, mark), Bottom()), kCaptionInk);
  }
  return page_;
}

}  // namespace

QPageLayout ReadingPageLayout() {
  return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                     QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter);
}

int PaintReading(const PrintedReading& page, QPagedPaintDevice& device, QPainter& painter) {
  painter.setRenderHint(QPainter::Antialiasing);
  return PageSetter(device, &painter).Set(page);
}

int ReadingPageCount(const PrintedReading& page, QPagedPaintDevice& device) {
  return PageSetter(device, nullptr).Set(page);
}

}  // namespace qelvora
