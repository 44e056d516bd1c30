#pragma once

// 占例簿, the journal window: the recorded readings newest first, a search
// that follows every key typed, the whole of the reading chosen (read only),
// its note (應驗), and the ways out: load it back into the worksheet, delete
// it, export, import.
//
//   a key in the search line -> JournalModel::SetSearch -> the first page of
//     Journal::Search; scrolling down fetches the page after the last row
//     (fetchMore), so the list never holds more rows than were shown. How
//     many there are in all is counted once the typing pauses.
//   choosing a row -> Journal::GetByUid -> the reading pane and the note.
//   a button -> the journal (SetNote, Delete, Export, Import) or the
//     worksheet (LoadIntoWorksheet), each on the reading of the row chosen,
//     by its uid -> the list is read again. A reading that another program
//     deleted meanwhile is said to be gone, and nothing changes.
//
// The window shows what the journal holds and keeps no copy beyond the pages
// it has fetched. It works on a journal it is given and does not own.

#include <QAbstractTableModel>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "worksheet/worksheet.h"
#include "journal/journal.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTimer;

namespace qelvora {

// The list of the journal window: the reading's moment, its lunar date, the
// question, 本卦 → 變卦 and when it was recorded, newest first.
class JournalModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  static constexpr int kPageSize = 100;
  enum Column { Moment, Lunar, Question, Hexagrams, Recorded, kColumnCount };

  // Empty until the first SetSearch or Reload.
  explicit JournalModel(Journal& journal, QObject* parent = nullptr);

  // Shows the readings whose question or note holds `text` (all for an empty
  // text), from the first page.
  void SetSearch(const QString& text);
  const QString& SearchText() const { return search_; }
  // Reads the list again from the first page, after a change to the journal.
  void Reload();
  // The row's reading; none outside the rows fetched.
  const ReadingSummary* RowAt(int row) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

 signals:
  void failed(const qelvora::JournalFailure& failure);

 private:
  std::vector<ReadingSummary> FetchPage(Page page);

  Journal& journal_;
  QString search_;
  std::vector<ReadingSummary> rows_;
  bool complete_ = true;  // the last page has been fetched
};

// What the journal window asks the user; the window's own boxes and file
// dialogs, or a test's answers.
class JournalDialogs {
 public:
  virtual ~JournalDialogs() = default;
  virtual bool Confirm(const QString& question) = 0;
  virtual void Tell(const QString& message) = 0;
  // The file to export into and its format; none when the user cancels.
  virtual std::optional<std::pair<std::filesystem::path, ExportFormat>> AskExportFile() = 0;
  // The JSON Lines file to import; none when the user cancels.
  virtual std::optional<std::filesystem::path> AskImportFile() = 0;
};
std::unique_ptr<JournalDialogs> WindowDialogs(QWidget* parent);

class JournalWindow : public QWidget {
  Q_OBJECT

 public:
  // A window over `journal` that loads readings back into `sheet`; both must
  // outlive it. Without dialogs, it uses its own message boxes and file dialogs.
  JournalWindow(Journal& journal, Worksheet& sheet, std::unique_ptr<JournalDialogs> dialogs = {},
                QWidget* parent = nullptr);
  ~JournalWindow() override;

  JournalModel& Model() { return *model_; }
  // The reading chosen in the list, as the list shows it; none when no row is chosen.
  const ReadingSummary* Chosen() const;

  // The buttons' work, also for the companion window's menu.
  void SaveNote();
  void LoadChosen();
  void DeleteChosen();
  void Export(bool only_found);
  void Import();
  // Shows the journal again, as after a recording elsewhere.
  void Refresh();

 signals:
  // A reading went back into the worksheet.
  void loaded(std::int64_t id);
  // The journal turned out damaged, deleted, moved or replaced after it was
  // opened; the window has said nothing yet, so that its owner can tell the
  // user and offer the way on.
  void fileLost(const qelvora::JournalFailure& failure);

 protected:
  // The journal is first read when the window is first shown, so that whoever
  // made it has connected to its signals by then.
  void showEvent(QShowEvent* event) override;

 private:
  void ShowChosen();
  void ShowCount();
  void Fail(const JournalFailure& failure);

  Journal& journal_;
  Worksheet& sheet_;
  std::unique_ptr<JournalDialogs> dialogs_;
  JournalModel* model_;
  QLineEdit* search_;
  QLabel* count_;
  QTableView* list_;
  QPlainTextEdit* reading_;
  QPlainTextEdit* note_;
  QPushButton* save_note_;
  QPushButton* load_;
  QPushButton* delete_;
  QTimer* count_later_;  // the count waits for a pause in the typing
  bool read_ = false;    // the journal has been read since the window was made
};

}  // namespace qelvora
