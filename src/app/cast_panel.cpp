#include "app/cast_panel.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "qt_text/qt_text.h"
#include "casting/trigram_choice.h"
#include "reading/reading.h"
#include "reading/reading_texts.h"
#include "worksheet/memory_worksheet.h"

namespace qelvora {
namespace {

constexpr std::u16string_view kTitle = u"起卦";
constexpr std::u16string_view kMethodCaption = u"方法";
constexpr std::u16string_view kCastCaption = u"起卦";
constexpr std::u16string_view kCloseCaption = u"關閉";
constexpr std::u16string_view kFirstNumber = u"第一數";
constexpr std::u16string_view kSecondNumber = u"第二數";
constexpr std::u16string_view kThirdNumber = u"第三數";
constexpr std::u16string_view kNumber = u"數";
constexpr std::u16string_view kText = u"文字";
constexpr std::u16string_view kUpper = u"上卦";
constexpr std::u16string_view kLower = u"下卦";
constexpr std::u16string_view kWideBlank = u"\u3000";

// The methods the panel casts by, in the order of MethodInputs, each with its rule in a line.
struct PanelMethod {
  CastMethod method;
  std::u16string_view rule;
};
constexpr std::array<PanelMethod, 4> kPanelMethods{{
    {CastMethod::Three, u"第一數為上卦，第二數為下卦，三數之和為動爻"},
    {CastMethod::One, u"其數為上卦，加時辰數為下卦，亦為動爻"},
    {CastMethod::Text, u"前半之字筆畫為上卦，其餘為下卦（字數為單，下卦多一字），筆畫總數為動爻"},
    {CastMethod::Trigrams, u"所見之卦或其方位為上下卦，兩卦先天數加時辰數為動爻"},
}};

// What 起卦 would cast from inputs on sheet as it stands: the cast on a copy.
QString PreviewOf(const Worksheet& sheet, const MethodInputs& inputs) {
  MemoryWorksheet copy;
  for (const FieldInfo& info : kFieldTable) copy.SetText(info.field, sheet.Text(info.field));
  copy.Vars() = sheet.Vars();
  copy.SetSeparators(sheet.NumberSeparators());
  CastByMethod(copy, inputs);
  if (!copy.Messages().empty()) return Q(copy.Messages().front());
  const Result<CastInput, NoCast> cast = LastCast(copy);
  if (!cast) return Q(kNothingToRead);
  const Reading reading = ReadingOf(*cast);
  const auto trigram = [](std::u16string_view title, TrigramNumber number) {
    return Q(title) + QLatin1Char(' ') + QChar(TrigramAt(number).name);
  };
  return trigram(kUpper, reading.primary.upper) + Q(kWideBlank) + trigram(kLower, reading.primary.lower) +
         Q(kWideBlank) + Q(kMovingLineTitle) + QLatin1Char(' ') +
         Q(kLineNames[static_cast<std::size_t>(reading.moving_line.Value() - 1)]) + QStringLiteral("：") +
         Q(reading.primary.name) + QStringLiteral(" → ") + Q(reading.changed.name);
}

std::u16string Typed(const QLineEdit* input) { return input->text().toStdU16String(); }
std::u16string Chosen(const QComboBox* choice) { return choice->currentData().toString().toStdU16String(); }

}  // namespace

CastPanel::CastPanel(const Worksheet& sheet, StrokeCount counting, QWidget* parent)
    : QDialog(parent), sheet_(sheet), counting_(counting) {
  setObjectName(QStringLiteral("castPanel"));
  setWindowTitle(Q(kTitle));
  setModal(false);

  method_ = new QComboBox(this);
  method_->setObjectName(QStringLiteral("method"));
  method_->setAccessibleName(Q(kMethodCaption));
  for (const PanelMethod& method : kPanelMethods) {
    method_->addItem(Q(InfoOf(method.method).name), Q(InfoOf(method.method).id));
  }
  rule_ = new QLabel(this);
  rule_->setObjectName(QStringLiteral("rule"));
  rule_->setWordWrap(true);

  inputs_ = new QStackedWidget(this);
  BuildPages();  // in the order of kPanelMethods

  preview_ = new QLabel(this);
  preview_->setObjectName(QStringLiteral("preview"));
  preview_->setWordWrap(true);
  preview_->setMinimumHeight(preview_->fontMetrics().height() * 2);

  cast_ = new QPushButton(Q(kCastCaption), this);
  cast_->setObjectName(QStringLiteral("cast"));
  cast_->setDefault(true);
  auto* close = new QPushButton(Q(kCloseCaption), this);
  close->setObjectName(QStringLiteral("close"));
  close->setAutoDefault(false);

  auto* method_row = new QHBoxLayout;
  auto* method_label = new QLabel(Q(kMethodCaption), this);
  method_label->setBuddy(method_);
  method_row->addWidget(method_label);
  method_row->addWidget(method_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cast_);
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(method_row);
  layout->addWidget(rule_);
  layout->addWidget(inputs_);
  layout->addWidget(preview_);
  layout->addLayout(buttons);
  setFixedWidth(360);

  connect(method_, &QComboBox::currentIndexChanged, this, [this](int index) {
    inputs_->setCurrentIndex(index);
    rule_->setText(Q(kPanelMethods[static_cast<std::size_t>(index)].rule));
    Preview();
  });
  connect(cast_, &QPushButton::clicked, this, [this] { emit castRequested(Inputs()); });
  connect(close, &QPushButton::clicked, this, &QDialog::close);
  rule_->setText(Q(kPanelMethods[0].rule));
  method_->setFocus();  // where the panel opens, also before its window is activated
  Preview();
}

QLineEdit* CastPanel::NewInput(const char* name) {
  auto* input = new QLineEdit(this);
  input->setObjectName(QString::fromLatin1(name));
  connect(input, &QLineEdit::textChanged, this, &CastPanel::Preview);
  return input;
}

QComboBox* CastPanel::NewTrigramChoice(const char* name) {
  auto* choice = new QComboBox(this);
  choice->setObjectName(QString::fromLatin1(name));
  for (const Trigram& trigram : kTrigramTable) {
    const QString text(QChar(trigram.name));
    choice->addItem(text, text);
  }
  for (const TrigramDirection& direction : kLaterHeavenDirections) {
    choice->addItem(Q(direction.direction) + QStringLiteral("（") + QChar(direction.trigram) + QStringLiteral("）"),
                    Q(direction.direction));
  }
  connect(choice, &QComboBox::currentIndexChanged, this, &CastPanel::Preview);
  return choice;
}

// A page of inputs, each on a row after its caption.
QFormLayout* CastPanel::NewPage() {
  auto* page = new QWidget(this);
  auto* form = new QFormLayout(page);
  form->setContentsMargins(0, 0, 0, 0);
  inputs_->addWidget(page);
  return form;
}

void CastPanel::AddRow(QFormLayout* page, std::u16string_view caption, QWidget* input) {
  input->setAccessibleName(Q(caption));
  page->addRow(Q(caption), input);
}

void CastPanel::BuildPages() {
  QFormLayout* three = NewPage();
  const std::array<std::pair<std::u16string_view, const char*>, 3> numbers{
      {{kFirstNumber, "firstNumber"}, {kSecondNumber, "secondNumber"}, {kThirdNumber, "thirdNumber"}}};
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    numbers_[i] = NewInput(numbers[i].second);
    AddRow(three, numbers[i].first, numbers_[i]);
  }
  one_number_ = NewInput("oneNumber");
  AddRow(NewPage(), kNumber, one_number_);
  text_ = NewInput("text");
  AddRow(NewPage(), kText, text_);
  QFormLayout* trigrams = NewPage();
  upper_ = NewTrigramChoice("upper");
  lower_ = NewTrigramChoice("lower");
  AddRow(trigrams, kUpper, upper_);
  AddRow(trigrams, kLower, lower_);
}

MethodInputs CastPanel::Inputs() const {
  switch (kPanelMethods[static_cast<std::size_t>(method_->currentIndex())].method) {
    case CastMethod::One: return OneNumberInput{Typed(one_number_)};
    case CastMethod::Text: return TextInput{Typed(text_), counting_};
    case CastMethod::Trigrams: return TrigramsInput{Chosen(upper_), Chosen(lower_)};
    default: return ThreeNumbersInput{Typed(numbers_[0]), Typed(numbers_[1]), Typed(numbers_[2])};
  }
}

bool CastPanel::AnyInputEmpty() const {
  switch (kPanelMethods[static_cast<std::size_t>(method_->currentIndex())].method) {
    case CastMethod::One: return one_number_->text().trimmed().isEmpty();
    case CastMethod::Text: return text_->text().trimmed().isEmpty();
    case CastMethod::Trigrams: return false;
    default:
      return std::any_of(numbers_.begin(), numbers_.end(),
                         [](const QLineEdit* input) { return input->text().trimmed().isEmpty(); });
  }
}

void CastPanel::SetCounting(StrokeCount counting) {
  counting_ = counting;
  Preview();
}

void CastPanel::Preview() {
  // Nothing to say of inputs not yet given; 起卦 would still say what is missing.
  preview_->setText(AnyInputEmpty() ? QString() : PreviewOf(sheet_, Inputs()));
}

}  // namespace qelvora
