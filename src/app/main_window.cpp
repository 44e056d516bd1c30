#include "app/main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <bitset>
#include <exception>

#include "app/companion_window.h"
#include "app/journal_session.h"
#include "app/journal_window.h"
#include "app/line_box.h"
#include "app/qt_moment.h"
#include "qt_text/qt_text.h"
#include "app/window_layout.h"
#include "calendar/convert_to_lunar.h"
#include "cases/replay_example.h"
#include "casting/cast_commands.h"
#include "worksheet/take_time.h"
#include "pillars/four_pillars.h"
#include "report/save_report.h"

namespace qelvora {
namespace {

constexpr std::u16string_view kMessageTitle = u"Qelvora";
constexpr std::u16string_view kReportFilter = u"Text File (*.txt)";
constexpr std::u16string_view kCommandFailed = u"Command Failed";
constexpr int kNumberListSize = 99;  // the trigram-number lists hold "1" to "99"
// Out-of-date results are drawn in italics, the text boxes in kOutOfDateGrey,
// apart from their black and from the yellow of the hexagram names.

// A line box's out-of-date lines are faded halfway into the box: the black
// lines of the primary hexagram turn grey, and the changed hexagram's, pale
// already in their disabled box, paler still rather than darker.
QColor Faded(const QColor& text, const QColor& background) {
  return QColor((text.red() + background.red()) / 2, (text.green() + background.green()) / 2,
                (text.blue() + background.blue()) / 2);
}

struct ButtonCommand {
  std::u16string_view button;
  Command command;
};
constexpr std::array<ButtonCommand, 5> kButtonCommands{{
    {u"Command3", &TakeSystemTime},
    {u"Command1", &ConvertToLunar},
    {u"Command2", &ComputeFourPillars},
    {u"Command4", &CastFromChosenNumbers},
    {u"Command5", &CastFromDateAndHour},
}};

int Pixels(int twips) { return twips / kTwipsPerPixel; }

QFont FontFor(const FontSpec& font_spec) {
  QFont font;
  font.setFamilies(font_spec.face == FontFace::Kai ? KaiFaces() : MingFaces());
  // Sized by the same 96-per-inch rule as the twips, so text and boxes scale together.
  font.setPixelSize(Pixels(static_cast<int>(font_spec.points * kTwipsPerPoint)));
  font.setItalic(font_spec.italic);
#if !defined(Q_OS_WIN)
  // FreeType's auto-hinter studies every Chinese glyph before its first use,
  // which costs the start-up milliseconds and megabytes; the AR PL faces
  // draw as clearly without it. Windows keeps the hinting of its own faces.
  font.setHintingPreference(QFont::PreferNoHinting);
#endif
  return font;
}

void ApplyColours(QWidget* widget, Colours colours) {
  constexpr QColor kYellow(255, 255, 0);
  QPalette palette = widget->palette();
  switch (colours) {
    case Colours::System:
      return;
    case Colours::YellowOnWindowText:
      palette.setColor(QPalette::Base, palette.color(QPalette::WindowText));
      palette.setColor(QPalette::Text, kYellow);
      break;
    case Colours::YellowOnButtonText:
      palette.setColor(QPalette::Window, palette.color(QPalette::ButtonText));
      palette.setColor(QPalette::WindowText, kYellow);
      widget->setAutoFillBackground(true);
      break;
    case Colours::BlackText:
      static_cast<LineBox*>(widget)->setTextColour(Qt::black);
      return;
  }
  widget->setPalette(palette);
}

QStringList NumberList() {
  QStringList numbers;
  numbers.reserve(kNumberListSize);
  for (int n = 1; n <= kNumberListSize; ++n) numbers.append(QString::number(n));
  return numbers;
}

void ShowFailure(Worksheet& sheet, const char* reason) noexcept {
  try {
    std::u16string message(kCommandFailed);
    if (reason != nullptr) message += u": " + QString::fromUtf8(reason).toStdU16String();
    sheet.ShowMessage(message);
  } catch (...) {
    // Not even the message could be shown; the window carries on as it was.
  }
}

QDateTime SystemClock() { return QDateTime::currentDateTime(); }

}  // namespace

void RunGuarded(Worksheet& sheet, const std::function<void(Worksheet&)>& command) noexcept {
  try {
    command(sheet);
  } catch (const std::exception& error) {
    ShowFailure(sheet, error.what());
  } catch (...) {
    ShowFailure(sheet, nullptr);
  }
}

MainWindow::MainWindow(Clock clock, QWidget* parent)
    : QMainWindow(parent),
      clock_(clock ? std::move(clock) : Clock(&SystemClock)),
      no_completion_(new QCompleter(this)) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(Q(kWindowCaption));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

  // The program's face is the worksheet's: message boxes and the save dialog
  // speak 新細明體 like the controls, and no text box first lays its text out
  // in a face that nothing shows. The base class's setter is the one that
  // keeps the fonts a desktop theme gives to particular kinds of widget.
  QGuiApplication::setFont(FontFor(kControlFont));
  // The window's own font shows nowhere: the client area carries the
  // controls' font, which every control keeps unless it has one of its own.
  setFont(FontFor(kWindowFont));
  auto* client = new QWidget(this);
  client->setFont(FontFor(kControlFont));
  client->setFixedSize(Pixels(kClientWidth), Pixels(kClientHeight));
  setCentralWidget(client);

  QWidget* frame = nullptr;
  for (const ControlLayout& control : kWindowControls) {
    QWidget* widget = AddControl(control, client);
    if (control.name == kFrameName) frame = widget;
  }
  for (const ControlLayout& control : kFrameControls) AddControl(control, frame);

  // A label is drawn on the window itself, beneath every box, button and
  // frame: Label5 to Label7 lie under Frame1 and are never seen, while
  // Combo1(0) and Text21 lie over it and show inside it.
  frame->lower();
  for (QLabel* label : client->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) label->lower();

  AddMenus();
  ConnectCommands();
  SetTabOrder();
  // Typing into a field can put results out of date, or bring them back.
  for (const FieldView& view : fields_) {
    if (view.edit != nullptr) connect(view.edit, &QLineEdit::textChanged, this, &MainWindow::ShowOutOfDate);
  }
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  findChild<QWidget*>(Q(kInitialFocus))->setFocus();
}

QWidget* MainWindow::AddControl(const ControlLayout& control, QWidget* container) {
  const QString text = Q(control.text);
  const std::optional<FieldInfo> field = FieldNamed(control.name);
  QWidget* widget = nullptr;
  FieldView view;
  switch (control.kind) {
    case ControlKind::Label: {
      auto* label = new QLabel(text, container);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      label->setWordWrap(true);
      widget = label;
      break;
    }
    case ControlKind::Button:
      widget = new QPushButton(text, container);
      break;
    case ControlKind::TextBox:
      widget = view.edit = new QLineEdit(text, container);
      break;
    case ControlKind::ComboBox: {
      auto* combo = new QComboBox(container);
      // Editable through a line edit of our own: QComboBox::setEditable would
      // build the drop-down list at once, and a completer for a line edit that
      // has none. The list is built when it first drops down; the placeholder
      // completer is dropped again, since these boxes complete nothing.
      auto* line = new QLineEdit(combo);
      line->setCompleter(no_completion_);
      combo->setLineEdit(line);
      combo->setCompleter(nullptr);
      combo->setInsertPolicy(QComboBox::NoInsert);  // the list never grows from what is typed
      if (field->field == Combo1(0) || field->field == Combo1(1)) combo->addItems(NumberList());
      combo->setEditText(text);
      widget = combo;
      view.edit = combo->lineEdit();
      break;
    }
    case ControlKind::Line:
      widget = view.line = new LineBox(container);
      view.line->setText(text);
      break;
    case ControlKind::Frame: {
      auto* group = new QGroupBox(container);
      group->setAutoFillBackground(true);  // hides what lies beneath it
      widget = group;
      break;
    }
  }
  widget->setObjectName(Q(control.name));
  widget->setAccessibleName(Q(AccessibleNameOf(control)));
  if (view.edit != nullptr && view.edit != widget) view.edit->setAccessibleName(widget->accessibleName());  // a combo box's entry
  widget->setGeometry(Pixels(control.left), Pixels(control.top), Pixels(control.width), Pixels(control.height));
  // Only a font that differs is set: each font set lays the text out again,
  // and on a combo box builds its drop-down list.
  if (const QFont font = FontFor(control.font); widget->font() != font) widget->setFont(font);
  ApplyColours(widget, control.colours);
  if (field) {
    fields_[IndexOf(field->field)] = view;
    widget->setEnabled(field->enabled);
  }
  return widget;
}

void MainWindow::AddMenus() {
  QMenuBar* bar = menuBar();
  bar->setFont(FontFor(kControlFont));
  QAction* file = bar->addAction(Q(kFileMenuCaption));
  file->setObjectName(QStringLiteral("nfile"));
  file->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  connect(file, &QAction::triggered, this, [this] {
    if (AnyOutOfDate() && !ConfirmSaveOutOfDate()) return;
    RunGuarded(*this, &SaveReport);
  });
  QAction* end = bar->addAction(Q(kEndMenuCaption));
  end->setObjectName(QStringLiteral("nend"));
  end->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  connect(end, &QAction::triggered, this, [] { QCoreApplication::quit(); });
  QAction* reading = bar->addAction(Q(kReadingMenuCaption));
  reading->setObjectName(QStringLiteral("nreading"));
  reading->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
  connect(reading, &QAction::triggered, this, &MainWindow::ShowCompanion);
}

void MainWindow::ShowCompanion() {
  if (companion_ == nullptr) {
    companion_ = new CompanionWindow(*this, this);
    connect(this, &MainWindow::commandFinished, companion_, &CompanionWindow::CommandFinished);
    connect(this, &MainWindow::outOfDateChanged, companion_, [this] { ShowCompanionOutOfDate(); });
    ShowCompanionOutOfDate();
    journal_ = new JournalSession(*this, this, {}, clock_);
    connect(companion_, &CompanionWindow::recordRequested, this,
            [this] {
              if (const auto id = journal_->RecordShown(companion_->ShownWorksheet(), companion_->ShownRecordedRules())) {
                companion_->ShowRecorded(*id);
              }
            });
    connect(companion_, &CompanionWindow::journalRequested, this, &MainWindow::ShowJournal);
    connect(companion_, &CompanionWindow::castRequested, this, &MainWindow::CastByMethodOnSheet);
    connect(companion_, &CompanionWindow::exampleChosen, this,
            [this](const WorkedExample* example) { LoadExample(*example); });
    companion_->SetNotes([this](std::int64_t id) { return journal_->NoteOf(id); });
  }
  companion_->ShowBeside(*this);
}

void MainWindow::ShowJournal() {
  if (JournalWindow* window = journal_->ShowWindow()) {
    connect(window, &JournalWindow::loaded, this, &MainWindow::ShowLoadedReading, Qt::UniqueConnection);
  }
}

// A reading loaded back from the journal is current, its question with it,
// and it is the journal's reading `id` already.
void MainWindow::ShowLoadedReading(std::int64_t id) {
  ShowOutOfDate();
  companion_->ShowLoaded(journal_->RulesOf(id));
  if (companion_->ShownReading()) companion_->ShowRecorded(id);
}

void MainWindow::CastByMethodOnSheet(const MethodInputs& inputs) {
  const int messages = messages_shown_;
  RunGuarded(*this, [&inputs](Worksheet& sheet) { CastByMethod(sheet, inputs); });
  ShowOutOfDate();
  // A refused cast changes nothing: 卦象 still shows the reading before it,
  // recorded or not.
  if (messages_shown_ == messages) companion_->Refresh();
}

// An example is a reading of its own: the book's moment in the fields it
// gives, nothing of the reading before it, and its title as the question.
// Its results, computed from what the book gives, are current.
void MainWindow::LoadExample(const WorkedExample& example) {
  RunGuarded(*this, [&example](Worksheet& sheet) {
    for (const FieldInfo& info : kFieldTable) sheet.SetText(info.field, info.initial_text);
    sheet.Vars() = Variables{};
    sheet.Results() = Freshness{};
    sheet.SetQuestion(example.title);
    ReplayExample(sheet, example);
  });
  ShowOutOfDate();
  companion_->ShowExample(example);
}

// The worksheet is the program: closing it closes 卦象 and 占例簿 and ends it.
void MainWindow::closeEvent(QCloseEvent* event) {
  if (companion_ != nullptr) companion_->close();
  if (journal_ != nullptr) journal_->CloseWindow();
  QMainWindow::closeEvent(event);
  QCoreApplication::quit();
}

// The companion reads the cast and, for the strengths in the month, the month
// pillar: it is out of date when either is.
void MainWindow::ShowCompanionOutOfDate() {
  companion_->SetOutOfDate(IsOutOfDate(Field::Text20) || IsOutOfDate(Field::Text2));
}

void MainWindow::ConnectCommands() {
  for (const ButtonCommand& binding : kButtonCommands) {
    auto* button = findChild<QPushButton*>(Q(binding.button));
    connect(button, &QPushButton::clicked, this, [this, command = binding.command] {
      RunGuarded(*this, command);
      ShowOutOfDate();  // the command has computed results, or written inputs, or stopped
      emit commandFinished(command);
    });
  }
}

void MainWindow::SetTabOrder() {
  QWidget* previous = nullptr;
  for (std::u16string_view name : kTabOrder) {
    QWidget* next = findChild<QWidget*>(Q(name));
    if (previous != nullptr) setTabOrder(previous, next);
    previous = next;
  }
  // Text4 to Text9 lie below the client area: they keep their place in the
  // order, but Tab passes over them rather than lose the focus out of sight.
  // (Set once the order stands: Qt leaves a control without focus out of it.)
  const QWidget* client = centralWidget();
  for (std::u16string_view name : kTabOrder) {
    QWidget* control = findChild<QWidget*>(Q(name));
    const QRect shown(control->parentWidget()->mapTo(client, control->geometry().topLeft()), control->size());
    if (!client->rect().intersects(shown)) control->setFocusPolicy(Qt::NoFocus);
  }
}

std::u16string MainWindow::Text(Field field) const {
  const FieldView& view = fields_[IndexOf(field)];
  return (view.edit != nullptr ? view.edit->text() : view.line->text()).toStdU16String();
}

void MainWindow::SetText(Field field, std::u16string_view text) {
  const FieldView& view = fields_[IndexOf(field)];
  if (view.edit != nullptr) {
    view.edit->setText(Q(text));
  } else {
    view.line->setText(Q(text));
  }
}

void MainWindow::ShowOutOfDate() {
  bool changed = false;
  const std::bitset<kFieldCount> out_of_date_fields = OutOfDateFields();
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    FieldView& view = fields_[i];
    const bool out_of_date = out_of_date_fields[i];
    if (out_of_date == view.shown_out_of_date) continue;
    view.shown_out_of_date = out_of_date;
    changed = true;
    QWidget* widget = view.edit != nullptr ? static_cast<QWidget*>(view.edit) : view.line;
    if (out_of_date) {
      view.current_font = widget->font();
      QFont italic = view.current_font;
      italic.setItalic(true);
      widget->setFont(italic);
      if (view.edit != nullptr) {
        view.current_palette = view.edit->palette();
        QPalette grey = view.current_palette;
        grey.setColor(QPalette::Text, kOutOfDateGrey);
        view.edit->setPalette(grey);
      } else {
        view.current_line_colour = view.line->textColour();
        const QPalette& palette = view.line->palette();  // in the colours of a disabled box
        view.line->setTextColour(
            Faded(view.current_line_colour.value_or(palette.color(QPalette::Text)), palette.color(QPalette::Base)));
      }
      widget->setToolTip(Q(kOutOfDateTip));
    } else {
      widget->setFont(view.current_font);
      if (view.edit != nullptr) {
        view.edit->setPalette(view.current_palette);
      } else {
        view.line->setTextColour(view.current_line_colour);
      }
      widget->setToolTip(QString());
    }
  }
  if (changed) emit outOfDateChanged();
}

bool MainWindow::ConfirmSaveOutOfDate() {
  QMessageBox box(QMessageBox::NoIcon, Q(kMessageTitle), Q(kSaveOutOfDateQuestion),
                  QMessageBox::NoButton, this);
  QPushButton* save = box.addButton(Q(kSaveButton), QMessageBox::AcceptRole);
  QPushButton* cancel = box.addButton(Q(kCancelButton), QMessageBox::RejectRole);
  box.setDefaultButton(cancel);
  box.setEscapeButton(cancel);
  box.exec();
  return box.clickedButton() == save;
}

void MainWindow::ShowMessage(std::u16string_view message) {
  ++messages_shown_;
  ShowOutOfDate();  // a stopped command's marks show behind its message
  QMessageBox box(QMessageBox::NoIcon, Q(kMessageTitle), Q(message), QMessageBox::Ok, this);
  box.exec();
}

Moment MainWindow::Now() const { return MomentOf(clock_()); }

std::u16string MainWindow::AskSavePath() {
  return QFileDialog::getSaveFileName(this, QString(), QString(), Q(kReportFilter), nullptr,
                                      QFileDialog::DontUseNativeDialog)
      .toStdU16String();
}

Separators MainWindow::NumberSeparators() const {
  const QLocale locale;  // the user's locale
  Separators separators;
  if (const QString decimal = locale.decimalPoint(); decimal.size() == 1) separators.decimal = decimal.front().unicode();
  if (const QString group = locale.groupSeparator(); group.size() == 1) separators.group = group.front().unicode();
  return separators;
}

}  // namespace qelvora
