#include "cli/journal_commands.h"

#include <istream>
#include <ostream>
#include <sstream>
#include <vector>

#include "cli/local_clock.h"
#include "common/conversions.h"
#include "common/utf8.h"

namespace qelvora {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kPageSize = 1000;
constexpr std::u16string_view kStartAnotherJournal = u"可用 --journal 另開新的占例簿：";  // then a free path
constexpr std::u16string_view kImportedOpen = u"新增 ";
constexpr std::u16string_view kImportedMiddle = u" 筆占例，略過已有的 ";
constexpr std::u16string_view kImportedClose = u" 筆。";
constexpr std::u16string_view kRecorded = u"已記入占例簿，編號 ";

void Say(std::ostream& stream, std::u16string_view message) { stream << ToUtf8(message) << '\n'; }

// The journal, or its message on err. A file the journal must leave alone
// gets a second line: the first free name beside it for a new journal.
std::optional<Journal> OpenJournal(const JournalChoice& choice, std::ostream& err) {
  fs::path file;
  if (choice.file) {
    file = *choice.file;
  } else {
    JournalResult<fs::path> found = DefaultJournalPath(choice.environment);
    if (!found) {
      Say(err, found.error().message);
      return std::nullopt;
    }
    file = *found;
  }
  JournalResult<Journal> opened = Journal::Open(file);
  if (!opened) {
    const JournalFailure failure = opened.error();
    Say(err, failure.message);
    if (failure.kind == JournalError::NotAJournal || failure.kind == JournalError::Damaged ||
        failure.kind == JournalError::NewerVersion) {
      Say(err, std::u16string(kStartAnotherJournal) + FreeJournalPathBeside(file).u16string());
    }
    return std::nullopt;
  }
  return std::move(opened).value();
}

int Refused(const JournalFailure& failure, std::ostream& err) {
  Say(err, failure.message);
  return 1;
}

// Tabs and line ends inside a text would break the columns.
std::string OnOneLine(std::u16string_view text) {
  std::string line = ToUtf8(text);
  for (char& c : line) {
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  }
  return line;
}

void WriteRow(const ReadingSummary& row, std::ostream& out) {
  out << row.id << '\t' << OnOneLine(row.recorded_local) << '\t' << OnOneLine(row.question) << '\t'
      << OnOneLine(row.summary) << '\t' << OnOneLine(row.note) << '\n';
}

// Writes every page the fetch gives, until one comes back short.
template <class Fetch>
int WriteRows(Fetch&& fetch, std::ostream& out, std::ostream& err) {
  for (std::int64_t offset = 0;; offset += kPageSize) {
    JournalResult<std::vector<ReadingSummary>> rows = fetch(Page{offset, kPageSize});
    if (!rows) return Refused(rows.error(), err);
    for (const ReadingSummary& row : *rows) WriteRow(row, out);
    if (static_cast<std::int64_t>(rows->size()) < kPageSize) break;
  }
  out.flush();
  return 0;
}

}  // namespace

int ListJournal(const JournalChoice& choice, std::ostream& out, std::ostream& err) {
  std::optional<Journal> journal = OpenJournal(choice, err);
  if (!journal) return 1;
  return WriteRows([&](Page page) { return journal->List(page); }, out, err);
}

int SearchJournal(const JournalChoice& choice, std::u16string_view text, std::ostream& out, std::ostream& err) {
  std::optional<Journal> journal = OpenJournal(choice, err);
  if (!journal) return 1;
  return WriteRows([&](Page page) { return journal->Search(text, page); }, out, err);
}

int ExportJournal(const JournalChoice& choice, ExportFormat format, std::u16string_view search, std::ostream& out,
                  std::ostream& err) {
  std::optional<Journal> journal = OpenJournal(choice, err);
  if (!journal) return 1;
  const JournalResult<std::int64_t> exported = journal->Export(out, format, search);
  if (!exported) return Refused(exported.error(), err);
  out.flush();
  return 0;
}

int ImportJournal(const JournalChoice& choice, std::istream& in, std::ostream& out, std::ostream& err) {
  std::optional<Journal> journal = OpenJournal(choice, err);
  if (!journal) return 1;
  const JournalResult<ImportSummary> imported = journal->ImportJsonLines(in);
  if (!imported) return Refused(imported.error(), err);
  for (const BadLine& bad : imported->bad_lines) Say(err, bad.message);
  Say(out, std::u16string(kImportedOpen) + NumberToText(imported->added) + std::u16string(kImportedMiddle) +
               NumberToText(imported->already_present) + std::u16string(kImportedClose));
  return imported->bad_lines.empty() ? 0 : 1;
}

int NoteInJournal(const JournalChoice& choice, std::int64_t id, std::u16string_view note, std::ostream& err) {
  std::optional<Journal> journal = OpenJournal(choice, err);
  if (!journal) return 1;
  const JournalStatus noted = journal->SetNote(id, note);
  return noted ? 0 : Refused(noted.error(), err);
}

int DeleteFromJournal(const JournalChoice& choice, std::int64_t id, std::ostream& err) {
  std::optional<Journal> journal = OpenJournal(choice, err);
  if (!journal) return 1;
  const JournalStatus deleted = journal->Delete(id);
  return deleted ? 0 : Refused(deleted.error(), err);
}

Result<std::int64_t, std::u16string> RecordInJournal(const JournalChoice& choice, const HeadlessReading& reading,
                                                     std::u16string_view question, const std::string& analysis_json) {
  std::ostringstream opening;
  std::optional<Journal> journal = OpenJournal(choice, opening);
  if (!journal) {
    std::string message = opening.str();
    if (!message.empty() && message.back() == '\n') message.pop_back();
    return Unexpected{FromUtf8Lenient(message)};
  }
  // One reading of the clock for both forms of the moment.
  const auto now = std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
  const NewReading entry{std::u16string(question),
                         FieldsOf(reading.sheet),
                         HexagramSummary(reading.reading.primary.name, reading.reading.changed.name),
                         analysis_json,
                         now,
                         FromUtf8Lenient(LocalClockText(LocalClockAt(now)))};
  const JournalResult<RecordedReading> recorded = journal->Record(entry);
  if (!recorded) return Unexpected{recorded.error().message};
  return recorded->row.id;
}

std::u16string RecordedMessage(std::int64_t id) { return std::u16string(kRecorded) + NumberToText(id); }

}  // namespace qelvora
