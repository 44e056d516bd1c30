// journal list and journal search: one reading a line, its columns between tabs.

#include <ostream>
#include <vector>

#include "classic_text/classic_text.h"
#include "cli/journal_commands.h"

namespace qelvora {
namespace {

constexpr std::int64_t kPageSize = 1000;

void WriteRow(const ReadingSummary& row, std::ostream& out) {
  out << row.id;
  for (const std::u16string* text :
       {&row.moment, &row.lunar, &row.recorded_local, &row.question, &row.summary, &row.note}) {
    out << '\t' << EscapedForTerminal(*text);
  }
  out << '\n';
}

// Writes every page the fetch gives, each after the last row of the one
// before, until one comes back short; how many rows, or the failure.
template <class Fetch>
JournalResult<std::int64_t> WriteRows(Fetch&& fetch, std::ostream& out) {
  std::int64_t written = 0;
  for (Page page{std::nullopt, kPageSize};;) {
    JournalResult<std::vector<ReadingSummary>> rows = fetch(page);
    if (!rows) return Unexpected{rows.error()};
    for (const ReadingSummary& row : *rows) WriteRow(row, out);
    written += static_cast<std::int64_t>(rows->size());
    if (static_cast<std::int64_t>(rows->size()) < kPageSize) break;
    page = NextPage(*rows, kPageSize);
  }
  out.flush();
  return written;
}

// The lines of the 64 hexagrams whose 爻辭 holds text, blanks around it dropped.
std::vector<HexagramLine> LinesHolding(std::u16string_view text) {
  constexpr std::u16string_view kBlanks = u" \t\r\n\u3000";
  const std::size_t first = text.find_first_not_of(kBlanks);
  std::vector<HexagramLine> lines;
  if (first == std::u16string_view::npos) return lines;
  const std::u16string_view wanted = text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
  for (int king_wen = 1; king_wen <= 64; ++king_wen) {
    for (int line = 1; line <= 6; ++line) {
      if (LineTextOf(king_wen, line).text.find(wanted) != std::u16string_view::npos) lines.push_back({king_wen, line});
    }
  }
  return lines;
}

}  // namespace

int ListJournal(const JournalChoice& choice, std::ostream& out, std::ostream& err) {
  std::optional<Journal> journal = OpenChosenJournal(choice, true, err);
  if (!journal) return kExitRefused;
  const auto written = WriteRows([&](Page page) { return journal->List(page); }, out);
  return written ? kExitDone : Refused(written.error(), err);
}

int SearchJournal(const JournalChoice& choice, std::u16string_view text, bool line_texts, std::ostream& out,
                  std::ostream& err) {
  std::optional<Journal> journal = OpenChosenJournal(choice, true, err);
  if (!journal) return kExitRefused;
  const std::vector<HexagramLine> moving = line_texts ? LinesHolding(text) : std::vector<HexagramLine>{};
  const auto written = WriteRows([&](Page page) { return journal->Search(text, page, moving); }, out);
  if (!written) return Refused(written.error(), err);
  return *written > 0 ? kExitDone : kExitRefused;  // as grep: found nothing is 1
}

}  // namespace qelvora
