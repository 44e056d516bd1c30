#include "app/companion_window.h"

#include <QClipboard>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QHeaderView>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <chrono>
#include <initializer_list>
#include <string>
#include <tuple>

#include "app/cast_panel.h"
#include "app/classic_texts_view.h"
#include "app/example_chooser.h"
#include "app/hexagram_view.h"
#include "app/journal_opening.h"
#include "qt_text/qt_text.h"
#include "calendar/convert_to_lunar.h"
#include "app/reading_printing.h"
#include "app/settings_dialog.h"
#include "common/utf8.h"
#include "journal/journal_messages.h"
#include "schools/reading_under_rules.h"
#include "session/comparison_text.h"
#include "settings/settings_file.h"
#include "casting/cast_commands.h"
#include "printed_reading/printed_reading_texts.h"
#include "reading/reading_text.h"
#include "reading/reading_texts.h"
#include "moment/time_text.h"
#include "solar_terms/solar_terms.h"
#include "solar_terms/solar_term_texts.h"
#include "worksheet/reading_captions.h"
#include "worksheet/reading_moment.h"

namespace qelvora {
namespace {

constexpr std::u16string_view kCaption = u"卦象";
constexpr std::u16string_view kCastByMethodCaption = u"起卦…";
constexpr std::u16string_view kExamplesCaption = u"例題…";
constexpr std::u16string_view kCopyCaption = u"複製";
constexpr std::u16string_view kPrintCaption = u"列印…";
constexpr std::u16string_view kPdfCaption = u"匯出 PDF…";
constexpr std::u16string_view kRecordCaption = u"記入占例";
constexpr std::u16string_view kRecordedCaption = u"已記入";
constexpr std::u16string_view kJournalCaption = u"占例簿";
constexpr std::u16string_view kNoMovingLine = u"本卦無動爻，不分體用";
constexpr std::u16string_view kExampleCaption = u"例題";
constexpr std::u16string_view kBookJudgement = u"書中斷語：";
constexpr std::u16string_view kSheetPillars = u"工作表";
constexpr std::u16string_view kSolarPillars = u"依節氣";
// The worksheet's pillars, year to hour, each titled by its role (年柱 …).
constexpr std::array<Field, 4> kPillarFields{Field::Text1, Field::Text2, Field::Text3, Field::Text17};
// Why a pillar by the solar terms differs from the worksheet's, by pillar.
constexpr std::array<std::u16string_view, 4> kWhyPillarDiffers{
    u"依節氣的年以立春為界，工作表的年以陰曆正月初一為界",
    u"依節氣的月以節為界，工作表的月以陰曆初一為界",
    u"與工作表的日柱不同",
    u"與工作表的時柱不同",
};
constexpr std::u16string_view kArrow = u"→";
constexpr std::u16string_view kSettingsCaption = u"設定…";
constexpr std::u16string_view kRuleColumn = u"另一派";
constexpr std::u16string_view kChangesColumn = u"所變";
constexpr std::u16string_view kNoBoundary = u"十五分鐘內無交界";
// Where the rules cast otherwise than the worksheet: kDiffersOpen, then each
// rule that does, its label, choice and words, joined by kReasonSeparator.
constexpr std::u16string_view kDiffersOpen = u"此卦依設定的規則起卦，與工作表的卦不同：";
constexpr std::u16string_view kReasonSeparator = u"；";
constexpr std::u16string_view kUsedTimeOpen = u"，以 ";
constexpr std::u16string_view kUsedTimeClose = u" 起卦";
constexpr std::u16string_view kNoSettingsPath = u"找不到設定檔的位置，設定未存";
constexpr int kComparisonRows = 7;  // every other choice of the rules 卦象 applies
constexpr int kRowHeight = 18;      // pixels

constexpr int kWidth = 600;        // pixels
constexpr int kTextsHeight = 150;  // the 經文 part's, which scrolls

QFont KaiFont(int pixels) {
  QFont font;
  font.setFamilies(KaiFaces());
  font.setPixelSize(pixels);
  return font;
}

QLabel* NewLabel(QWidget* parent, std::u16string_view text = {}, const char* name = nullptr) {
  auto* label = new QLabel(Q(text), parent);
  if (name != nullptr) label->setObjectName(QString::fromLatin1(name));
  return label;
}

QPushButton* NewButton(QWidget* parent, std::u16string_view caption, const char* name) {
  auto* button = new QPushButton(Q(caption), parent);
  button->setObjectName(QString::fromLatin1(name));
  return button;
}

// "乾 金", with the strength when the month is known: "乾 金 相".
QString TrigramText(const ElementTrigram& trigram, std::optional<Strength> strength = std::nullopt) {
  QString text = QChar(trigram.name) + QStringLiteral(" ") + Q(ElementWord(trigram.element));
  if (strength) text += QStringLiteral(" ") + Q(StrengthWord(*strength));
  return text;
}

// The sentences of a tooltip, one a line; empty ones are left out.
QString Sentences(std::initializer_list<std::u16string_view> sentences) {
  QStringList lines;
  for (std::u16string_view sentence : sentences) {
    if (!sentence.empty()) lines.append(Q(sentence));
  }
  return lines.join(QLatin1Char('\n'));
}

// A worked example's moment as the book gives it, in words: 辰年十二月十七日申時, 己丑日卯時.
std::u16string BookMomentText(const BookMoment& moment) {
  std::u16string text;
  if (!moment.year_branch.empty()) text.append(moment.year_branch).append(kYearWord);
  if (moment.lunar_month >= 1 && moment.lunar_month <= 12) {
    text.append(kLunarMonthNames[static_cast<std::size_t>(moment.lunar_month - 1)]);
  }
  if (moment.lunar_day >= 1 && moment.lunar_day <= 30) {
    text.append(kLunarDayNames[static_cast<std::size_t>(moment.lunar_day - 1)]).append(u"日");
  }
  if (!moment.day_pillar.empty()) text.append(moment.day_pillar).append(u"日");
  if (!moment.hour_branch.empty()) text.append(moment.hour_branch).append(u"時");
  return text;
}

// A worksheet's fields, variables and question on a worksheet in memory.
MemoryWorksheet CopyOf(const Worksheet& sheet) {
  MemoryWorksheet copy;
  for (const FieldInfo& info : kFieldTable) copy.SetText(info.field, sheet.Text(info.field));
  copy.Vars() = sheet.Vars();
  copy.SetQuestion(sheet.Question());
  return copy;
}

// The window's two boxes stay as they are: the lower number left, the upper right.
Rules ForTheBoxes(Rules rules) {
  rules.number_order = NumberOrder::LowerFirst;
  return rules;
}

// "子時 次日（二十三時起即為次日：…）"
std::u16string RuleReason(const Rules& rules, RuleKey key) {
  const ChoiceWords* choice = ChosenWords(rules, key);
  return std::u16string(WordsOf(key).label) + u' ' + std::u16string(choice->brief) + u'（' +
         std::u16string(choice->in_words) + u'）';
}

// Why the rules cast otherwise than the worksheet at its moment.
std::u16string DiffersBecause(const Rules& rules, const ReadingMoments& moments) {
  std::u16string text(kDiffersOpen);
  const WallTime used = moments.used.wall;
  if (rules.time_basis != TimeBasis::Clock && used != moments.entered.wall) {
    text += RuleReason(rules, RuleKey::TimeBasis);
    const std::string at = DateTimeText(used);
    text.append(kUsedTimeOpen).append(std::u16string(at.begin(), at.end())).append(kUsedTimeClose);
  }
  if (rules.zi_hour != ZiHour::SameDay &&
      std::chrono::floor<std::chrono::hours>(used - std::chrono::floor<std::chrono::days>(used)).count() == 23) {
    if (text.size() > kDiffersOpen.size()) text += kReasonSeparator;
    text += RuleReason(rules, RuleKey::ZiHour);
  }
  return text;
}

}  // namespace

CompanionWindow::CompanionWindow(Worksheet& sheet, QWidget* parent) : QWidget(parent, Qt::Window), sheet_(sheet) {
  if (const std::optional<std::filesystem::path> file = SettingsPath()) {
    SettingsRead read = ReadSettings(*file);
    rules_ = read.rules;
    for (const std::u16string& problem : read.problems) settings_problems_.append(problem).append(u"\n");
  }
  setObjectName(QStringLiteral("Companion"));
  setWindowTitle(Q(kCaption));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(BuildQuestion());
  pages_ = new QStackedWidget(this);
  nothing_ = NewLabel(pages_, kNothingToRead, "nothingToRead");
  nothing_->setAlignment(Qt::AlignCenter);
  nothing_->setFont(KaiFont(22));
  pages_->addWidget(nothing_);
  reading_page_ = new QWidget(pages_);
  auto* reading_layout = new QVBoxLayout(reading_page_);
  reading_layout->setContentsMargins(0, 0, 0, 0);
  rules_line_ = NewLabel(reading_page_, {}, "rulesLine");
  rules_line_->setWordWrap(true);
  reading_layout->addWidget(rules_line_);
  differs_ = NewLabel(reading_page_, {}, "differs");
  differs_->setWordWrap(true);
  QPalette warning = differs_->palette();
  warning.setColor(QPalette::WindowText, QColor(0xA0, 0x30, 0x00));
  differs_->setPalette(warning);
  reading_layout->addWidget(differs_);
  reading_layout->addWidget(BuildReading());
  reading_layout->addWidget(BuildComparison());
  reading_layout->addWidget(BuildSolarTerms());
  reading_layout->addWidget(BuildTexts());
  pages_->addWidget(reading_page_);
  layout->addWidget(pages_, 1);
  layout->addWidget(BuildButtons());

  // A fixed layout: the width for the longest names, the height the rows need,
  // whatever the reading shown; the texts scroll within their own part.
  setFixedSize(kWidth, sizeHint().height());
  question_->setFocus();  // the question first, as the reading is asked
  Refresh();
}

QWidget* CompanionWindow::BuildQuestion() {
  auto* row = new QWidget(this);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(NewLabel(row, kQuestionCaption));
  question_ = new QLineEdit(Q(sheet_.Question()), row);
  question_->setObjectName(QStringLiteral("question"));
  question_->setAccessibleName(Q(kQuestionCaption));
  layout->addWidget(question_, 1);
  QPushButton* cast = NewButton(row, kCastByMethodCaption, "castByMethod");
  QPushButton* examples = NewButton(row, kExamplesCaption, "examples");
  layout->addWidget(cast);
  layout->addWidget(examples);
  connect(question_, &QLineEdit::textChanged, this,
          [this](const QString& text) { sheet_.SetQuestion(text.toStdU16String()); });
  connect(cast, &QPushButton::clicked, this, &CompanionWindow::OpenCastPanel);
  connect(examples, &QPushButton::clicked, this, &CompanionWindow::ChooseExample);
  return row;
}

QWidget* CompanionWindow::BuildReading() {
  auto* box = new QGroupBox(reading_page_);
  box->setObjectName(QStringLiteral("reading"));
  out_of_date_parts_.push_back(box);
  auto* layout = new QVBoxLayout(box);

  // 本卦 → 互卦 → 變卦, each with its lines and its two trigrams beside them.
  const auto column = [box](std::u16string_view title, const char* name, HexagramView::Size size) {
    HexagramColumn hexagram{};
    auto* part = new QWidget(box);
    auto* grid = new QGridLayout(part);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* title_label = NewLabel(part, title);
    grid->addWidget(title_label, 0, 0, 1, 2);
    hexagram.name = NewLabel(part, {}, (std::string(name) + "Name").c_str());
    hexagram.name->setFont(KaiFont(size == HexagramView::Size::Large ? 19 : 16));
    hexagram.number = NewLabel(part, {}, (std::string(name) + "Number").c_str());
    grid->addWidget(hexagram.name, 1, 0, 1, 2);
    grid->addWidget(hexagram.number, 2, 0, 1, 2);
    hexagram.lines = new HexagramView(size, part);
    hexagram.lines->setObjectName(QString::fromLatin1(name) + QStringLiteral("Lines"));
    hexagram.lines->setAccessibleName(Q(title));
    grid->addWidget(hexagram.lines, 3, 0, 2, 1);
    hexagram.upper = NewLabel(part, {}, (std::string(name) + "Upper").c_str());
    hexagram.lower = NewLabel(part, {}, (std::string(name) + "Lower").c_str());
    grid->addWidget(hexagram.upper, 3, 1, Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(hexagram.lower, 4, 1, Qt::AlignLeft | Qt::AlignVCenter);
    grid->setColumnMinimumWidth(1, 70);
    return std::pair{hexagram, part};
  };
  auto* row = new QHBoxLayout;
  QWidget* part = nullptr;
  std::tie(primary_, part) = column(kPrimaryTitle, "primary", HexagramView::Size::Large);
  row->addWidget(part);
  row->addWidget(NewLabel(box, kArrow));
  std::tie(mutual_, part) = column(kMutualTitle, "mutual", HexagramView::Size::Large);
  row->addWidget(part);
  row->addWidget(NewLabel(box, kArrow));
  std::tie(changed_, part) = column(kChangedTitle, "changed", HexagramView::Size::Large);
  row->addWidget(part);
  layout->addLayout(row);

  // The moving line and the relations to the body in words, with 錯卦 and
  // 綜卦, smaller, beside them.
  auto* below = new QHBoxLayout;
  auto* relations = new QGridLayout;
  moving_line_ = NewLabel(box, {}, "movingLine");
  relations->addWidget(moving_line_, 0, 0, 1, 2);
  const auto relation_row = [box, relations](int at, std::u16string_view title, const char* name) {
    relations->addWidget(NewLabel(box, title), at, 0);
    QLabel* value = NewLabel(box, {}, name);
    relations->addWidget(value, at, 1);
    return value;
  };
  use_relation_ = relation_row(1, kUseRelationTitle, "useRelation");
  mutual_upper_relation_ = relation_row(2, kMutualUpperTitle, "mutualUpperRelation");
  mutual_lower_relation_ = relation_row(3, kMutualLowerTitle, "mutualLowerRelation");
  changed_relation_ = relation_row(4, kChangedUseTitle, "changedRelation");
  month_ = relation_row(5, kMonthTitle, "month");
  lunar_date_ = relation_row(6, kLunarCaption, "lunarDate");
  relations->setColumnStretch(1, 1);
  below->addLayout(relations, 1);
  std::tie(opposite_, part) = column(kOppositeTitle, "opposite", HexagramView::Size::Small);
  below->addWidget(part, 0, Qt::AlignTop);
  std::tie(reversed_, part) = column(kReversedTitle, "reversed", HexagramView::Size::Small);
  below->addWidget(part, 0, Qt::AlignTop);
  layout->addLayout(below);
  return box;
}

QWidget* CompanionWindow::BuildSolarTerms() {
  solar_box_ = new QGroupBox(Q(kSolarTermsCaption), reading_page_);
  solar_box_->setObjectName(QStringLiteral("solarTerms"));
  out_of_date_parts_.push_back(solar_box_);
  auto* layout = new QVBoxLayout(solar_box_);
  solar_pages_ = new QStackedWidget(solar_box_);
  layout->addWidget(solar_pages_);

  no_solar_terms_ = NewLabel(solar_pages_, {}, "noSolarTerms");
  solar_pages_->addWidget(no_solar_terms_);
  book_moment_ = NewLabel(solar_pages_, {}, "bookMoment");
  book_moment_->setWordWrap(true);
  book_moment_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  solar_pages_->addWidget(book_moment_);

  terms_ = new QWidget(solar_pages_);
  auto* grid = new QGridLayout(terms_);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->addWidget(NewLabel(terms_, kPreviousTerm), 0, 0);
  previous_term_ = NewLabel(terms_, {}, "previousTerm");
  grid->addWidget(previous_term_, 0, 1, 1, 4);
  grid->addWidget(NewLabel(terms_, kNextTerm), 1, 0);
  next_term_ = NewLabel(terms_, {}, "nextTerm");
  grid->addWidget(next_term_, 1, 1, 1, 4);
  for (int i = 0; i < 4; ++i) grid->addWidget(NewLabel(terms_, InfoOf(kPillarFields[static_cast<std::size_t>(i)]).role), 2, i + 1);
  grid->addWidget(NewLabel(terms_, kSheetPillars), 3, 0);
  grid->addWidget(NewLabel(terms_, kSolarPillars), 4, 0);
  for (int i = 0; i < 4; ++i) {
    sheet_pillars_.push_back(NewLabel(terms_, {}, ("sheetPillar" + std::to_string(i)).c_str()));
    solar_pillars_.push_back(NewLabel(terms_, {}, ("solarPillar" + std::to_string(i)).c_str()));
    grid->addWidget(sheet_pillars_.back(), 3, i + 1);
    grid->addWidget(solar_pillars_.back(), 4, i + 1);
  }
  grid->setColumnStretch(5, 1);
  solar_pages_->addWidget(terms_);
  return solar_box_;
}

QWidget* CompanionWindow::BuildTexts() {
  auto* box = new QGroupBox(Q(kTextsCaption), reading_page_);
  box->setObjectName(QStringLiteral("texts"));
  out_of_date_parts_.push_back(box);
  auto* layout = new QVBoxLayout(box);
  texts_ = new ClassicTextsView(kTextsHeight, box);
  texts_->setObjectName(QStringLiteral("textsView"));
  layout->addWidget(texts_);
  return box;
}

// 流派對照 under the reading: a compact table, a row for each other choice,
// those that change the reading in bold and the others grey; then 邊界.
QWidget* CompanionWindow::BuildComparison() {
  comparison_box_ = new QGroupBox(Q(kSchoolsTitle), reading_page_);
  comparison_box_->setObjectName(QStringLiteral("comparison"));
  out_of_date_parts_.push_back(comparison_box_);
  auto* layout = new QVBoxLayout(comparison_box_);
  schools_ = new QTableWidget(0, 2, comparison_box_);
  schools_->setObjectName(QStringLiteral("schools"));
  schools_->setHorizontalHeaderLabels({Q(kRuleColumn), Q(kChangesColumn)});
  schools_->verticalHeader()->hide();
  schools_->verticalHeader()->setDefaultSectionSize(kRowHeight);
  schools_->horizontalHeader()->setStretchLastSection(true);
  schools_->setColumnWidth(0, 130);
  schools_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  schools_->setSelectionMode(QAbstractItemView::NoSelection);
  schools_->setWordWrap(false);
  schools_->setFixedHeight(kComparisonRows * kRowHeight + schools_->horizontalHeader()->sizeHint().height() + 4);
  layout->addWidget(schools_);
  boundaries_ = NewLabel(comparison_box_, {}, "boundaries");
  boundaries_->setWordWrap(true);
  layout->addWidget(boundaries_);
  return comparison_box_;
}

QWidget* CompanionWindow::BuildButtons() {
  auto* buttons = new QWidget(this);
  auto* row = new QHBoxLayout(buttons);
  row->setContentsMargins(0, 0, 0, 0);
  copy_ = NewButton(buttons, kCopyCaption, "copy");
  print_ = NewButton(buttons, kPrintCaption, "print");
  pdf_ = NewButton(buttons, kPdfCaption, "pdf");
  record_ = NewButton(buttons, kRecordCaption, "record");
  recorded_ = new QLabel(buttons);
  recorded_->setObjectName(QStringLiteral("recorded"));
  QPushButton* journal = NewButton(buttons, kJournalCaption, "journal");
  settings_ = NewButton(buttons, kSettingsCaption, "settingsButton");
  row->addWidget(settings_);
  row->addWidget(copy_);
  row->addWidget(print_);
  row->addWidget(pdf_);
  row->addStretch(1);
  row->addWidget(recorded_);
  row->addWidget(record_);
  row->addWidget(journal);
  connect(copy_, &QPushButton::clicked, this, &CompanionWindow::CopyReading);
  connect(print_, &QPushButton::clicked, this, &CompanionWindow::Print);
  connect(pdf_, &QPushButton::clicked, this, &CompanionWindow::ExportPdf);
  connect(record_, &QPushButton::clicked, this, [this] {
    // Once recorded the button turns 已記入 and is disabled; a second click
    // of a double click, queued behind the recording, finds it so.
    if (record_->isEnabled()) emit recordRequested();
  });
  connect(journal, &QPushButton::clicked, this, &CompanionWindow::journalRequested);
  connect(settings_, &QPushButton::clicked, this, &CompanionWindow::OpenSettings);
  return buttons;
}

void CompanionWindow::Refresh() {
  example_ = nullptr;
  loaded_.reset();
  ShowCast();
}

void CompanionWindow::ShowLoaded(const std::optional<RecordedRules>& rules) {
  example_ = nullptr;
  loaded_ = rules;
  ShowCast();
}

void CompanionWindow::ShowExample(const WorkedExample& example) {
  example_ = &example;
  loaded_.reset();
  ShowCast();
}

void CompanionWindow::ShowCast() {
  if (question_->text().toStdU16String() != sheet_.Question()) question_->setText(Q(sheet_.Question()));
  whys_.clear();
  const Result<CastInput, NoCast> cast = LastCast(sheet_);
  if (cast) {
    ReadUnderRules(*cast);
    ShowReading(*reading_);
    ShowComparison();
    lunar_date_->setText(Q(LunarDateShown(shown_)));  // a leap month as 閏, not the field's blanks
    if (example_ != nullptr) {
      ShowBookMoment(*example_);
    } else {
      ShowSolarTerms();
    }
    texts_->Show(TextSectionsOf(*reading_));
    pages_->setCurrentWidget(reading_page_);
  } else {
    reading_.reset();
    under_.reset();
    comparison_.reset();
    nothing_->setText(Q(cast.error() == NoCast::NoMovingLine ? kNoMovingLine : kNothingToRead));
    pages_->setCurrentWidget(nothing_);
  }
  for (QPushButton* button : {copy_, print_, pdf_}) button->setEnabled(reading_.has_value());
  // A journal keeps readings, not empty worksheets, and each reading once.
  recorded_id_.reset();
  record_->setText(Q(kRecordCaption));
  record_->setEnabled(reading_.has_value());
  recorded_->clear();
  if (cast_panel_) cast_panel_->Preview();
  ApplyToolTips();
}

void CompanionWindow::CommandFinished(Command command) {
  if (command == &CastFromChosenNumbers || command == &CastFromDateAndHour) {
    Refresh();
  } else if (cast_panel_) {
    cast_panel_->Preview();  // the pillars give the hour that some methods add
  }
}

void CompanionWindow::ShowReading(const Reading& reading) {
  const Reasons& why = reading.why;
  const auto show = [](HexagramColumn& column, const ReadingHexagram& hexagram) {
    column.name->setText(Q(hexagram.name));
    column.number->setText(QStringLiteral("第%1卦").arg(hexagram.king_wen));
    column.lines->SetHexagram(hexagram);
    column.upper->setText(TrigramText(ElementTrigramOf(hexagram.upper)));
    column.lower->setText(TrigramText(ElementTrigramOf(hexagram.lower)));
  };
  show(primary_, reading.primary);
  show(mutual_, reading.mutual);
  show(changed_, reading.changed);
  show(opposite_, reading.opposite);
  show(reversed_, reading.reversed);
  primary_.lines->SetMovingLine(reading.moving_line.Value());
  moving_line_->setText(Q(kMovingLineTitle) + QStringLiteral(":") +
                        Q(kLineNames[static_cast<std::size_t>(reading.moving_line.Value() - 1)]));

  // 體 and 用 on their trigrams of the primary hexagram.
  for (const auto& [role, title, role_why, element_why, strength_why] :
       {std::tuple{reading.body, kBodyTitle, why.body, why.body_element, why.body_strength},
        std::tuple{reading.use, kUseTitle, why.use, why.use_element, why.use_strength}}) {
    QLabel* label = role.place == TrigramPlace::Upper ? primary_.upper : primary_.lower;
    label->setText(Q(title) + QStringLiteral(" ") + TrigramText(role.trigram, role.strength));
    SetWhy(label, Sentences({role_why, element_why, why.month, strength_why}));
  }
  QLabel* changed_use = reading.use.place == TrigramPlace::Upper ? changed_.upper : changed_.lower;
  SetWhy(changed_use, Sentences({why.changed_use}));
  SetWhy(mutual_.name, Sentences({why.mutual}));
  SetWhy(changed_.name, Sentences({why.changed}));
  SetWhy(opposite_.name, Sentences({why.opposite}));
  SetWhy(reversed_.name, Sentences({why.reversed}));

  const Relations& relations = reading.relations;
  use_relation_->setText(Q(UseRelationWord(relations.use)));
  SetWhy(use_relation_, Sentences({why.use_relation}));
  mutual_upper_relation_->setText(TrigramText(reading.mutual_upper) + QStringLiteral(" ") +
                                  Q(RelationWord(relations.mutual_upper)));
  SetWhy(mutual_upper_relation_, Sentences({why.mutual_upper_relation}));
  mutual_lower_relation_->setText(TrigramText(reading.mutual_lower) + QStringLiteral(" ") +
                                  Q(RelationWord(relations.mutual_lower)));
  SetWhy(mutual_lower_relation_, Sentences({why.mutual_lower_relation}));
  changed_relation_->setText(TrigramText(reading.changed_use) + QStringLiteral(" ") +
                             Q(RelationWord(relations.changed)));
  SetWhy(changed_relation_, Sentences({why.changed_use, why.changed_relation}));
  if (reading.month && reading.month_ruler) {
    month_->setText(QChar(reading.month->Char()) + QStringLiteral(" ") + Q(ElementWord(*reading.month_ruler)));
  } else {
    month_->setText(Q(kMonthUnknown));
  }
  SetWhy(month_, Sentences({why.month}));
}

void CompanionWindow::ShowSolarTerms() {
  solar_box_->setTitle(Q(kSolarTermsCaption));
  // The solar terms are looked up to the second of the reading's instant, and shown to the minute.
  const std::optional<Moment> moment = under_ ? std::optional<Moment>(under_->moments.used) : MomentOf(shown_, Zone());
  const std::optional<TermsAround> around = moment ? SolarTermsAround(moment->instant) : std::nullopt;
  if (!around) {
    no_solar_terms_->setText(Q(moment ? kOutsideSolarTermYears : kNoMoment));
    solar_pages_->setCurrentWidget(no_solar_terms_);
    return;
  }
  const auto term_text = [](const SolarTerm& term) {
    return Q(term.Name()) + QStringLiteral("　") + QString::fromStdString(InstantMinuteText(term.instant)) +
           Q(kChinaTime);
  };
  previous_term_->setText(term_text(around->previous));
  next_term_->setText(term_text(around->next));
  const SolarPillarSet solar = SolarPillars(*moment, *around);
  const std::array<std::u16string, 4> solar_pillars{solar.year, solar.month, solar.day, solar.hour};
  for (std::size_t i = 0; i < 4; ++i) {
    const std::u16string sheet_pillar = shown_.Text(kPillarFields[i]);
    sheet_pillars_[i]->setText(Q(sheet_pillar));
    QLabel* label = solar_pillars_[i];
    label->setText(Q(solar_pillars[i]));
    const bool differs = solar_pillars[i] != sheet_pillar;
    QFont font;  // only the weight is its own: face, size and slant come from the window
    font.setBold(differs);
    label->setFont(font);
    if (differs) SetWhy(label, Q(kWhyPillarDiffers[i]));
  }
  solar_pages_->setCurrentWidget(terms_);
}

// A worked example has the book's moment, not a clock's: no solar terms, but
// the moment as the book gives it and what the book judged.
void CompanionWindow::ShowBookMoment(const WorkedExample& example) {
  solar_box_->setTitle(Q(kExampleCaption));
  std::u16string text(example.title);
  if (const std::u16string moment = BookMomentText(example.moment); !moment.empty()) text.append(u"　").append(moment);
  text.append(u"\n").append(kBookJudgement).append(example.judgement);
  book_moment_->setText(Q(text));
  solar_pages_->setCurrentWidget(book_moment_);
}

void CompanionWindow::CopyReading() {
  if (!reading_) return;
  std::string text = ToUtf8(RulesLine(ShownRules())) + "\n" + ReadingTextUtf8(*reading_);
  if (comparison_) AppendUtf8(text, ComparisonLines(*comparison_));
  auto* data = new QMimeData;
  data->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  data->setData(QStringLiteral("text/plain;charset=utf-8"), QByteArray(text.data(), static_cast<qsizetype>(text.size())));
  QGuiApplication::clipboard()->setMimeData(data);
}

void CompanionWindow::OpenCastPanel() {
  if (!cast_panel_) {
    cast_panel_ = new CastPanel(sheet_, rules_.strokes, this);  // a new cast is read under the settings
    connect(cast_panel_, &CastPanel::castRequested, this, &CompanionWindow::castRequested);
  }
  cast_panel_->Preview();
  cast_panel_->show();
  cast_panel_->raise();
  cast_panel_->activateWindow();
}

void CompanionWindow::ChooseExample() {
  ExampleChooser chooser(this);
  if (chooser.exec() == QDialog::Accepted && chooser.Chosen() != nullptr) emit exampleChosen(chooser.Chosen());
}

PrintedReading CompanionWindow::Page() const {
  PrintedReading page = PrintedReadingOf(ShownWorksheet(), *reading_);
  page.rules = RulesLine(ShownRules());
  if (recorded_id_ && notes_) page.note = notes_(*recorded_id_);
  return page;
}

void CompanionWindow::Print() {
  if (!reading_) return;
  if (const Outcome stop = PrintThroughDialog(Page(), this)) TellWithBox(this)(Q(stop->message));
}

void CompanionWindow::ExportPdf() {
  if (!reading_) return;
  if (const Outcome stop = ExportPdfThroughDialog(Page(), this)) TellWithBox(this)(Q(stop->message));
}

void CompanionWindow::SetWhy(QWidget* widget, const QString& why) { whys_.emplace_back(widget, why); }

void CompanionWindow::ApplyToolTips() {
  for (QLabel* label : findChildren<QLabel*>()) label->setToolTip(QString());
  const QString out_of_date = out_of_date_ ? Q(kOutOfDateTip) : QString();
  for (QWidget* part : out_of_date_parts_) part->setToolTip(out_of_date);
  for (const auto& [widget, why] : whys_) {
    widget->setToolTip(out_of_date_ ? out_of_date + QLatin1Char('\n') + why : why);
  }
}

void CompanionWindow::SetOutOfDate(bool out_of_date) {
  out_of_date_ = out_of_date;
  for (QWidget* part : out_of_date_parts_) {
    if (out_of_date) {
      QFont font;  // only the slant is its own, and every label within inherits it
      font.setItalic(true);
      part->setFont(font);
      QPalette palette;
      palette.setColor(QPalette::WindowText, kOutOfDateGrey);
      part->setPalette(palette);
    } else {
      part->setFont(QFont());  // nothing of its own: the window's again
      part->setPalette(QPalette());
    }
  }
  for (HexagramView* view : findChildren<HexagramView*>()) view->SetOutOfDate(out_of_date);
  texts_->SetOutOfDate(out_of_date);
  ApplyToolTips();
}

void CompanionWindow::ShowBeside(const QWidget& worksheet) {
  if (!placed_) {
    placed_ = true;
    constexpr int kGap = 8;
    QPoint place = worksheet.frameGeometry().topRight() + QPoint(kGap, 0);
    if (const QScreen* screen = worksheet.screen()) {
      const QRect available = screen->availableGeometry();
      place.setX(std::max(available.left(), std::min(place.x(), available.right() - width())));
      place.setY(std::max(available.top(), std::min(place.y(), available.bottom() - height())));
    }
    move(place);
  }
  show();
  raise();
  activateWindow();
}

void CompanionWindow::ShowRecorded(std::int64_t id) {
  recorded_id_ = id;
  recorded_->setText(Q(RecordedText(id)));
  record_->setText(Q(kRecordedCaption));
  record_->setEnabled(false);
}

void CompanionWindow::ReadUnderRules(const CastInput& cast) {
  shown_ = CopyOf(sheet_);
  under_.reset();
  comparison_.reset();
  typed_.reset();
  method_.reset();
  differs_->clear();
  reading_ = ReadingOf(cast);
  const Variables& vars = sheet_.Vars();
  // The worksheet's two casts and the casts by method read its moment (the
  // pillars, the hour some methods add); a worked example has the book's.
  if (example_ == nullptr) method_ = KeptMethodInputs(vars);
  const bool by_moment = example_ == nullptr && (vars.NumberCastFlag == 1 || vars.TimeCastFlag == 1 || method_);
  if (vars.NumberCastFlag == 1) typed_ = std::array{sheet_.Text(Combo1(0)), sheet_.Text(Combo1(1))};
  const Rules rules = ForTheBoxes(ShownRules());
  const MethodInputs* method = method_ ? &*method_ : nullptr;
  const auto read_as_cast = [&](WallTime entered) {
    Result<UnderRules, Stop> read = ReadCastUnder(rules, entered, cast);
    if (!read) {
      differs_->setText(Q(read.error().message));
      return;
    }
    under_ = std::move(read).value();
    reading_ = under_->reading;
    if (by_moment) comparison_ = CompareReading(RuledView{rules, typed_, shown_, *under_, method});
  };
  if (loaded_) {
    // A recorded worksheet was cast under its rules already, and its fields
    // hold the moment used: casting it again from them would shift it twice.
    read_as_cast(loaded_->entered);
    return;
  }
  const Result<Zone, Stop> zone = ZoneOf(rules);
  const std::optional<Moment> moment = MomentOf(sheet_, zone ? *zone : Zone());
  if (!moment) return;  // no moment: the worksheet's own reading, as it stands
  if (by_moment) {
    Result<RuledReading, Stop> ruled = RunRuledReading(rules, {moment->wall, typed_, method_});
    if (ruled && ruled->sheet.Texts() != shown_.Texts()) {
      shown_ = std::move(ruled->sheet);
      shown_.SetQuestion(sheet_.Question());
      under_ = std::move(ruled->under);
      reading_ = under_->reading;
      differs_->setText(Q(DiffersBecause(rules, under_->moments)));
      comparison_ = CompareReading(RuledView{rules, typed_, shown_, *under_, method});
      return;
    }
  }
  read_as_cast(moment->wall);
}

void CompanionWindow::ShowComparison() {
  QString line = Q(RulesLine(ShownRules()));
  if (!settings_problems_.empty()) line += QStringLiteral("\n") + Q(settings_problems_).trimmed();
  rules_line_->setText(line);
  differs_->setVisible(!differs_->text().isEmpty());
  schools_->setRowCount(0);
  boundaries_->clear();
  comparison_box_->setVisible(comparison_.has_value());
  if (!comparison_) return;
  for (const OtherSchool& school : comparison_->schools) {
    if (school.rule == RuleKey::NumberOrder) continue;  // the window's boxes keep their order
    const int row = schools_->rowCount();
    schools_->insertRow(row);
    auto* name = new QTableWidgetItem(Q(SchoolName(school)));
    auto* changes = new QTableWidgetItem(Q(SchoolChanges(school)));
    const bool changes_reading = !school.changes.empty();
    for (QTableWidgetItem* item : {name, changes}) {
      QFont font = schools_->font();
      font.setBold(changes_reading);
      item->setFont(font);
      if (!changes_reading) item->setForeground(QBrush(kOutOfDateGrey));
      item->setToolTip(changes->text());
    }
    schools_->setItem(row, 0, name);
    schools_->setItem(row, 1, changes);
  }
  QStringList lines;
  for (const Boundary& boundary : comparison_->boundaries) lines.append(Q(BoundaryLine(boundary)));
  boundaries_->setText(lines.isEmpty() ? Q(kNoBoundary) : lines.join(QLatin1Char('\n')));
}

void CompanionWindow::SetRules(const Rules& rules) {
  rules_ = rules;
  loaded_.reset();
  settings_problems_.clear();
  if (cast_panel_) cast_panel_->SetCounting(rules.strokes);
  ShowCast();  // a reading read under other rules is another reading: it may be recorded too
}

void CompanionWindow::OpenSettings() {
  SettingsDialog dialog(rules_, this);
  if (dialog.exec() != QDialog::Accepted) return;
  const std::optional<std::filesystem::path> file = SettingsPath();
  if (!file) {
    TellWithBox(this)(Q(kNoSettingsPath));
    return;
  }
  // The file is written whole or not at all: on a failure the rules stay as they were.
  if (const Outcome stop = WriteSettings(*file, dialog.Chosen())) {
    TellWithBox(this)(Q(stop->message));
    return;
  }
  SetRules(dialog.Chosen());
}

MemoryWorksheet CompanionWindow::ShownWorksheet() const {
  MemoryWorksheet shown = shown_;
  shown.SetQuestion(sheet_.Question());
  return shown;
}

std::optional<RecordedRules> CompanionWindow::ShownRecordedRules() const {
  if (!under_) return std::nullopt;
  return RecordedRules{ForTheBoxes(ShownRules()), under_->moments.entered.wall, typed_};
}

}  // namespace qelvora
