// Imports any bytes as one line of JSON Lines into a journal that holds one
// reading, checking what the import promises: the line is added, passed over,
// merged or named by its number as no reading, exactly one of these; the
// journal stays sound; the readings it holds afterwards, exported and imported
// again, are all passed over; and a line that adds nothing changes nothing.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "journal/journal.h"
#include "journal/journal_messages.h"
#include "journal/recording.h"
#include "moment/moment.h"
#include "session/headless_reading.h"
#include "fuzz_folder.h"

namespace qelvora {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "import line invariant broken: %s\n", what);
  std::abort();
}
void Require(bool holds, const char* what) {
  if (!holds) Fail(what);
}
template <class T>
T Required(JournalResult<T> result, const char* what) {
  Require(result.has_value(), what);
  return std::move(result).value();
}

// The uid of the reading the journal holds before every line, so that the
// seeds can name it: the same uid with the same fields is passed over, with a
// later note merged, with other fields refused.
constexpr std::string_view kHeldUid = "0123456789abcdef0123456789abcdef";

ImportSummary Import(Journal& journal, std::string_view text) {
  std::istringstream in{std::string(text)};
  return Required(journal.ImportJsonLines(in), "an import from a stream that reads is never refused whole");
}

// The reading of 2024-03-05 14:07:09 as the export writes it, under kHeldUid.
std::string HeldReadingLine(Journal& journal) {
  const Result<HeadlessReading, Stop> reading = RunReading(
      {MomentFromWall(Zone(), std::chrono::local_days{std::chrono::year{2024} / 3 / 5} + std::chrono::hours{14} +
                                  std::chrono::minutes{7} + std::chrono::seconds{9})});
  Require(reading.has_value(), "the held reading casts");
  MemoryWorksheet sheet = reading->sheet;
  sheet.SetQuestion(u"問工作的去留");
  const RecordingInstant instant{RecordTime{std::chrono::milliseconds{1709618829000}}, u"2024-03-05 14:07:09"};
  const RecordedReading recorded = Required(RecordReading(journal, sheet, instant), "the held reading is recorded");
  std::string line = ReadingJsonObject(recorded);
  line.replace(line.find(recorded.row.uid), recorded.row.uid.size(), kHeldUid);
  Require(journal.Delete(recorded.row.id).has_value(), "the recorded reading is deleted");
  return line;
}

class HeldJournal {
 public:
  HeldJournal() : journal_(Open(folder_.Path() / "journal.sqlite3")), held_line_(HeldReadingLine(journal_)) {
    Restore();
  }
  Journal& Get() { return journal_; }

  // Back to the held reading alone, as it was first imported.
  void Restore() {
    for (const ReadingSummary& row : Required(journal_.List({std::nullopt, 1000}), "the journal lists")) {
      Require(journal_.Delete(row.id).has_value(), "a reading is deleted");
    }
    const ImportSummary summary = Import(journal_, held_line_);
    Require(summary.added == 1 && summary.bad_lines.empty(), "the held reading is imported");
  }

 private:
  static Journal Open(const fs::path& file) {
    JournalResult<Journal> journal = Journal::Open(file);
    Require(journal.has_value(), "the journal opens");
    return std::move(journal).value();
  }

  FuzzFolder folder_{u8"qelvora-import-"};
  Journal journal_;
  std::string held_line_;
};

// The line as the import reads it: without a byte-order mark before it or a carriage return after it.
bool IsBlank(std::string_view line) {
  if (line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
  return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

void Run(std::string_view line) {
  static HeldJournal held;
  Journal& journal = held.Get();
  const std::vector<ReadingSummary> before = Required(journal.List({std::nullopt, 10}), "the journal lists");

  const ImportSummary summary = Import(journal, line);
  const std::int64_t accounted =
      summary.added + summary.already_present + summary.merged + static_cast<std::int64_t>(summary.bad_lines.size());
  Require(accounted == (IsBlank(line) ? 0 : 1), "the summary accounts for the line, and a blank line is passed over");
  for (const BadLine& bad : summary.bad_lines) {
    Require(bad.line_number == 1 && bad.message.starts_with(std::u16string(kLineOpen) + u"1 行"),
            "a line refused is named by its number");
  }
  Require(Required(journal.CheckIntegrity(), "the journal's integrity is checked"), "the journal stays sound");

  const std::vector<ReadingSummary> after = Required(journal.List({std::nullopt, 10}), "the journal lists");
  Require(after.size() == before.size() + static_cast<std::size_t>(summary.added),
          "the journal gains the readings added, no other");
  if (summary.added == 0 && summary.merged == 0) {
    Require(after == before, "a line that adds and merges nothing leaves the journal as it was");
    return;
  }

  std::ostringstream exported;
  Require(Required(journal.Export(exported, ExportFormat::JsonLines), "the journal exports") ==
              static_cast<std::int64_t>(after.size()),
          "the export writes every reading");
  const ImportSummary again = Import(journal, exported.str());
  Require(again.already_present == static_cast<std::int64_t>(after.size()) && again.added == 0 &&
              again.merged == 0 && again.bad_lines.empty(),
          "every reading exported and imported again is passed over");
  Require(Required(journal.List({std::nullopt, 10}), "the journal lists") == after,
          "a journal imported into itself stays as it was");
  held.Restore();
}

}  // namespace
}  // namespace qelvora

// The bytes up to the first line feed are the line.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  qelvora::Run(bytes.substr(0, bytes.find('\n')));
  return 0;
}
