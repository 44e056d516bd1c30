#include "app/journal_window.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>
#include <fstream>

#include "app/journal_opening.h"
#include "journal/journal_messages.h"
#include "journal/recording.h"
#include "qt_text/qt_text.h"
#include "common/utf8.h"
#include "printed_reading/printed_reading.h"
#include "printed_reading/printed_reading_texts.h"
#include "reading/reading.h"
#include "worksheet/memory_worksheet.h"
#include "worksheet/reading_captions.h"

namespace qelvora {
namespace {

constexpr std::u16string_view kWindowTitle = u"占例簿";
constexpr std::u16string_view kHexagramsHeader = u"本卦 → 變卦";
constexpr std::u16string_view kSearchPrompt = u"搜尋所問之事、應驗或卦名";
constexpr std::u16string_view kCountOpen = u"共 ";
constexpr std::u16string_view kCountClose = u" 則";
constexpr std::u16string_view kSaveNote = u"儲存應驗";
constexpr std::u16string_view kLoad = u"載入工作表";
constexpr std::u16string_view kDelete = u"刪除";
constexpr std::u16string_view kExportAll = u"匯出全部…";
constexpr std::u16string_view kExportFound = u"匯出搜尋結果…";
constexpr std::u16string_view kImport = u"匯入…";
constexpr std::u16string_view kDeleteQuestion = u"確定刪除此占例？\n";  // then its moment and question
constexpr std::u16string_view kImportNotOpened = u"匯入失敗：無法開啟檔案。";
constexpr std::u16string_view kCommandFailed = u"Command Failed";
constexpr int kCountPause = 150;  // milliseconds
constexpr std::u16string_view kCsvFilter = u"CSV (*.csv)";
constexpr std::u16string_view kJsonLinesFilter = u"JSON Lines (*.jsonl)";

QString Number(std::int64_t n) { return QString::number(n); }

// The classic's texts of a recorded reading, after a blank line: looked up in
// the classic by the hexagrams of its cast, so the journal keeps none of
// them. Empty for a recording without a cast.
std::u16string TextsOf(const RecordedReading& recorded) {
  MemoryWorksheet sheet;
  LoadIntoWorksheet(recorded, sheet);
  const Result<CastInput, NoCast> cast = LastCast(sheet);
  if (!cast) return {};
  std::u16string text = u"\n\n";
  text.append(kTextsCaption);
  for (const TextSection& section : TextSectionsOf(ReadingOf(*cast))) {
    text.append(u"\n\n").append(section.heading);
    for (const Passage& passage : section.passages) text.append(u"\n").append(passage.label).append(u"　").append(passage.text);
  }
  return text;
}

class BoxDialogs : public JournalDialogs {
 public:
  explicit BoxDialogs(QWidget* parent) : parent_(parent) {}
  bool Confirm(const QString& question) override { return AskWithBox(parent_)(question); }
  void Tell(const QString& message) override { TellWithBox(parent_)(message); }
  std::optional<std::pair<std::filesystem::path, ExportFormat>> AskExportFile() override {
    QString filter;
    const QString path = QFileDialog::getSaveFileName(parent_, Q(kWindowTitle), QString(),
                                                      Q(kCsvFilter) + QStringLiteral(";;") + Q(kJsonLinesFilter), &filter);
    if (path.isEmpty()) return std::nullopt;
    const bool json_lines = filter == Q(kJsonLinesFilter) || path.endsWith(QStringLiteral(".jsonl"), Qt::CaseInsensitive);
    return std::pair{std::filesystem::path(path.toStdU16String()), json_lines ? ExportFormat::JsonLines : ExportFormat::Csv};
  }
  std::optional<std::filesystem::path> AskImportFile() override {
    const QString path = QFileDialog::getOpenFileName(parent_, Q(kWindowTitle), QString(), Q(kJsonLinesFilter));
    if (path.isEmpty()) return std::nullopt;
    return std::filesystem::path(path.toStdU16String());
  }

 private:
  QWidget* parent_;
};

}  // namespace

std::unique_ptr<JournalDialogs> WindowDialogs(QWidget* parent) { return std::make_unique<BoxDialogs>(parent); }

JournalModel::JournalModel(Journal& journal, QObject* parent) : QAbstractTableModel(parent), journal_(journal) {}

std::vector<ReadingSummary> JournalModel::FetchPage(Page next) {
  auto page = journal_.Search(search_.toStdU16String(), next);
  if (!page) {
    complete_ = true;
    emit failed(page.error());
    return {};
  }
  std::vector<ReadingSummary> rows = std::move(page).value();
  complete_ = rows.size() < static_cast<std::size_t>(kPageSize);
  return rows;
}

void JournalModel::SetSearch(const QString& text) {
  search_ = text;
  Reload();
}

void JournalModel::Reload() {
  beginResetModel();
  complete_ = false;
  rows_ = FetchPage({std::nullopt, kPageSize});
  endResetModel();
}

const ReadingSummary* JournalModel::RowAt(int row) const {
  if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return nullptr;
  return &rows_[static_cast<std::size_t>(row)];
}

int JournalModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int JournalModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QVariant JournalModel::data(const QModelIndex& index, int role) const {
  const ReadingSummary* row = RowAt(index.row());
  if (row == nullptr || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) return {};
  switch (index.column()) {
    case Moment: return Q(row->moment);
    case Lunar: return Q(row->lunar);
    case Question: return Q(row->question);
    case Hexagrams: return Q(row->summary);
    case Recorded: return Q(row->recorded_local);
    default: return {};
  }
}

QVariant JournalModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case Moment: return Q(kMomentCaption);
    case Lunar: return Q(kLunarCaption);
    case Question: return Q(kQuestionCaption);
    case Hexagrams: return Q(kHexagramsHeader);
    case Recorded: return Q(kRecordedAtCaption);
    default: return {};
  }
}

bool JournalModel::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && !complete_; }

void JournalModel::fetchMore(const QModelIndex& parent) {
  if (parent.isValid() || complete_) return;
  std::vector<ReadingSummary> more = FetchPage(NextPage(rows_, kPageSize));
  if (more.empty()) return;
  const int first = static_cast<int>(rows_.size());
  beginInsertRows({}, first, first + static_cast<int>(more.size()) - 1);
  rows_.insert(rows_.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
  endInsertRows();
}

JournalWindow::JournalWindow(Journal& journal, Worksheet& sheet, std::unique_ptr<JournalDialogs> dialogs,
                             QWidget* parent)
    : QWidget(parent, Qt::Window),
      journal_(journal),
      sheet_(sheet),
      dialogs_(dialogs ? std::move(dialogs) : WindowDialogs(this)),
      model_(new JournalModel(journal, this)),
      search_(new QLineEdit(this)),
      count_(new QLabel(this)),
      list_(new QTableView(this)),
      reading_(new QPlainTextEdit(this)),
      note_(new QPlainTextEdit(this)),
      save_note_(new QPushButton(Q(kSaveNote), this)),
      load_(new QPushButton(Q(kLoad), this)),
      delete_(new QPushButton(Q(kDelete), this)),
      count_later_(new QTimer(this)) {
  setWindowTitle(Q(kWindowTitle));
  search_->setObjectName(QStringLiteral("search"));
  search_->setPlaceholderText(Q(kSearchPrompt));
  search_->setClearButtonEnabled(true);
  count_->setObjectName(QStringLiteral("count"));
  list_->setObjectName(QStringLiteral("list"));
  list_->setModel(model_);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->verticalHeader()->hide();
  list_->horizontalHeader()->setStretchLastSection(true);
  reading_->setObjectName(QStringLiteral("reading"));
  reading_->setReadOnly(true);
  note_->setObjectName(QStringLiteral("note"));
  note_->setPlaceholderText(Q(kNoteCaption));
  save_note_->setObjectName(QStringLiteral("saveNote"));
  load_->setObjectName(QStringLiteral("load"));
  delete_->setObjectName(QStringLiteral("delete"));
  auto* export_all = new QPushButton(Q(kExportAll), this);
  export_all->setObjectName(QStringLiteral("exportAll"));
  auto* export_found = new QPushButton(Q(kExportFound), this);
  export_found->setObjectName(QStringLiteral("exportFound"));
  auto* import = new QPushButton(Q(kImport), this);
  import->setObjectName(QStringLiteral("import"));

  auto* top = new QHBoxLayout;
  top->addWidget(search_, 1);
  top->addWidget(count_);
  auto* right = new QWidget(this);
  auto* right_layout = new QVBoxLayout(right);
  right_layout->setContentsMargins(0, 0, 0, 0);
  right_layout->addWidget(reading_, 3);
  right_layout->addWidget(new QLabel(Q(kNoteCaption), right));
  right_layout->addWidget(note_, 1);
  auto* reading_buttons = new QHBoxLayout;
  reading_buttons->addWidget(save_note_);
  reading_buttons->addWidget(load_);
  reading_buttons->addWidget(delete_);
  right_layout->addLayout(reading_buttons);
  auto* splitter = new QSplitter(this);
  splitter->addWidget(list_);
  splitter->addWidget(right);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  bottom->addWidget(export_all);
  bottom->addWidget(export_found);
  bottom->addWidget(import);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(splitter, 1);
  layout->addLayout(bottom);
  resize(900, 560);

  // Counting a common phrase in a large journal takes longer than its first
  // page, so it does not hold up the next key.
  count_later_->setSingleShot(true);
  count_later_->setInterval(kCountPause);
  connect(count_later_, &QTimer::timeout, this, &JournalWindow::ShowCount);
  connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
    model_->SetSearch(text);
    count_later_->start();
  });
  connect(model_, &JournalModel::failed, this, &JournalWindow::Fail);
  connect(model_, &QAbstractItemModel::modelReset, this, &JournalWindow::ShowChosen);
  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &JournalWindow::ShowChosen);
  connect(save_note_, &QPushButton::clicked, this, &JournalWindow::SaveNote);
  connect(load_, &QPushButton::clicked, this, &JournalWindow::LoadChosen);
  connect(delete_, &QPushButton::clicked, this, &JournalWindow::DeleteChosen);
  connect(export_all, &QPushButton::clicked, this, [this] { Export(false); });
  connect(export_found, &QPushButton::clicked, this, [this] { Export(true); });
  connect(import, &QPushButton::clicked, this, &JournalWindow::Import);
  ShowChosen();
}

void JournalWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (read_) return;
  read_ = true;
  Refresh();
}

// The list and its model go with the QWidget below this class; nothing they
// signal on the way may reach this part of the window.
JournalWindow::~JournalWindow() {
  disconnect(list_->selectionModel(), nullptr, this, nullptr);
  disconnect(model_, nullptr, this, nullptr);
}

const ReadingSummary* JournalWindow::Chosen() const {
  const QModelIndexList rows = list_->selectionModel()->selectedRows();
  if (rows.isEmpty()) return nullptr;
  return model_->RowAt(rows.front().row());
}

void JournalWindow::Fail(const JournalFailure& failure) {
  if (LosesTheFile(failure) && isSignalConnected(QMetaMethod::fromSignal(&JournalWindow::fileLost))) {
    emit fileLost(failure);
    return;
  }
  dialogs_->Tell(Q(failure.message));
  // A reading another program deleted since the list was read goes from it.
  if (failure.kind == JournalError::NotFound) Refresh();
}

void JournalWindow::ShowCount() {
  auto count = journal_.CountMatching(model_->SearchText().toStdU16String());
  count_->setText(count ? Q(kCountOpen) + Number(*count) + Q(kCountClose) : QString());
}

void JournalWindow::ShowChosen() {
  const ReadingSummary* chosen = Chosen();
  for (QWidget* widget : {static_cast<QWidget*>(note_), static_cast<QWidget*>(save_note_),
                          static_cast<QWidget*>(load_), static_cast<QWidget*>(delete_)}) {
    widget->setEnabled(chosen != nullptr);
  }
  reading_->clear();
  note_->clear();
  if (chosen == nullptr) return;
  const std::string uid = chosen->uid;
  auto recorded = journal_.GetByUid(uid);
  if (!recorded) {
    Fail(recorded.error());
    return;
  }
  reading_->setPlainText(Q(ReadingDetail(*recorded) + TextsOf(*recorded)));
  note_->setPlainText(Q(recorded->row.note));
}

void JournalWindow::Refresh() {
  model_->Reload();
  ShowCount();
}

void JournalWindow::SaveNote() {
  const ReadingSummary* chosen = Chosen();
  if (chosen == nullptr) return;
  if (auto saved = journal_.SetNote(std::string_view(chosen->uid), note_->toPlainText().toStdU16String()); !saved) {
    Fail(saved.error());
    return;
  }
  // The note may take the reading out of the search, or bring others in.
  Refresh();
}

void JournalWindow::LoadChosen() {
  const ReadingSummary* chosen = Chosen();
  if (chosen == nullptr) return;
  auto recorded = journal_.GetByUid(chosen->uid);
  if (!recorded) {
    Fail(recorded.error());
    return;
  }
  try {
    LoadIntoWorksheet(*recorded, sheet_);
  } catch (const std::exception& error) {
    dialogs_->Tell(Q(kCommandFailed) + QStringLiteral(": ") + QString::fromUtf8(error.what()));
    return;
  }
  emit loaded(recorded->row.id);
}

void JournalWindow::DeleteChosen() {
  const ReadingSummary* chosen = Chosen();
  if (chosen == nullptr) return;
  // The row is read again on the way: the question may refresh the list.
  const std::string uid = chosen->uid;
  if (!dialogs_->Confirm(Q(kDeleteQuestion) + Q(chosen->moment) + QStringLiteral("　") + Q(chosen->question))) return;
  if (auto deleted = journal_.Delete(std::string_view(uid)); !deleted) {
    Fail(deleted.error());
    return;
  }
  Refresh();
}

void JournalWindow::Export(bool only_found) {
  const auto target = dialogs_->AskExportFile();
  if (!target) return;
  const std::u16string search = only_found ? model_->SearchText().toStdU16String() : std::u16string();
  auto written = journal_.ExportToFile(target->first, target->second, search);
  if (!written) {
    Fail(written.error());
    return;
  }
  dialogs_->Tell(Q(ExportedText(*written)));
}

void JournalWindow::Import() {
  const auto file = dialogs_->AskImportFile();
  if (!file) return;
  std::ifstream in(*file, std::ios::binary);
  if (!in) {
    dialogs_->Tell(Q(kImportNotOpened));
    return;
  }
  auto imported = journal_.ImportJsonLines(in);
  if (!imported) {
    Fail(imported.error());
    return;
  }
  QString message = Q(ImportedText(*imported));
  for (const BadLine& bad : imported->bad_lines) message += QLatin1Char('\n') + Q(bad.message);
  Refresh();
  dialogs_->Tell(message);
}

}  // namespace qelvora
