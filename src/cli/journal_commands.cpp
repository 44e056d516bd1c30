// The journal commands' options, and what they share: the id, the journal
// opened, the texts escaped for a terminal.

#include "cli/journal_commands.h"

#include <istream>
#include <limits>
#include <ostream>

#include "cli/command_support.h"
#include "common/utf8.h"
#include "files/safe_file.h"

namespace qelvora {
namespace {

namespace fs = std::filesystem;

constexpr std::u16string_view kStartAnotherJournal = u"可用 --journal 另開新的占例簿：";  // then a free path
constexpr std::string_view kAfterDashes = " (after -- when it begins with -)";

}  // namespace

Result<std::int64_t, std::string> ReadId(std::string_view text) {
  std::int64_t id = 0;
  bool fits = !text.empty();
  for (const char c : text) {
    if (c < '0' || c > '9' || id > (std::numeric_limits<std::int64_t>::max() - (c - '0')) / 10) {
      fits = false;
      break;
    }
    id = id * 10 + (c - '0');
  }
  if (!fits || id == 0) {
    return Unexpected{ToUtf8(kIdMustBePositive) + "：" + EscapedForTerminal(FromUtf8Lenient(text))};
  }
  return id;
}

std::u16string EscapedForTerminalText(std::u16string_view text) {
  std::u16string shown;
  shown.reserve(text.size());
  for (const char16_t c : text) {
    if (c == u'\\') {
      shown += u"\\\\";
    } else if (!ActsOnTerminal(c)) {
      shown += c;
    } else if (c == u'\t') {
      shown += u"\\t";
    } else if (c == u'\n') {
      shown += u"\\n";
    } else if (c == u'\r') {
      shown += u"\\r";
    } else {
      constexpr std::u16string_view kHex = u"0123456789ABCDEF";
      shown += u"\\u";
      for (int shift = 12; shift >= 0; shift -= 4) shown += kHex[(c >> shift) & 0xF];
    }
  }
  return shown;
}

std::string EscapedForTerminal(std::u16string_view text) { return ToUtf8(EscapedForTerminalText(text)); }

void Tell(std::ostream& stream, std::u16string_view message) { stream << ToUtf8(message) << '\n'; }

std::optional<Journal> OpenChosenJournal(const JournalChoice& choice, bool only_to_read, std::ostream& err) {
  fs::path file;
  if (choice.file) {
    file = *choice.file;
  } else {
    JournalResult<fs::path> found = DefaultJournalPath(choice.environment);
    if (!found) {
      Tell(err, found.error().message);
      return std::nullopt;
    }
    file = *found;
  }
  JournalResult<Journal> opened = Journal::Open(file, {.read_only = only_to_read});
  if (!opened) {
    const JournalFailure failure = opened.error();
    Tell(err, failure.message);
    if (OffersJournalBeside(failure.kind)) {
      Tell(err, std::u16string(kStartAnotherJournal) + DisplayPath(FreeJournalPathBeside(file)));
    }
    return std::nullopt;
  }
  for (const std::u16string& notice : opened->Notices()) Tell(err, notice);
  return std::move(opened).value();
}

int Refused(const JournalFailure& failure, std::ostream& err) {
  Tell(err, failure.message);
  return kExitRefused;
}

JournalCommands::JournalCommands(CLI::App& app) {
  const std::string text_help = std::string("text to find") + std::string(kAfterDashes);
  journal_ = app.add_subcommand("journal", "the journal of readings (占例簿)");
  journal_->require_subcommand(1);
  journal_->fallthrough();
  list_ = journal_->add_subcommand(
      "list", "every reading, newest first: id, moment, lunar date, recorded, question, 本卦 → 變卦, note");
  search_ = journal_->add_subcommand("search",
                                     "the readings whose question, note or hexagrams hold TEXT; exit 1 when none");
  search_->add_option("TEXT", text_, text_help)->required();
  search_->add_flag("--texts", search_texts_, "also the readings whose moving line's 爻辭 holds TEXT");
  show_ = journal_->add_subcommand("show", "one reading whole");
  show_->add_option("ID", id_, "the reading's id, as list shows it")->required();
  show_->add_option("--format", show_format_, "text (the default) or json")->check(CLI::IsMember({"text", "json"}));
  export_ = journal_->add_subcommand("export", "every reading, or those found, on standard output or into a file");
  export_->add_option("--format", export_format_, "jsonl (the default), or csv for spreadsheets")
      ->check(CLI::IsMember({"csv", "jsonl"}));
  export_->add_option("--search", text_, "only the readings whose question, note or hexagrams hold TEXT")
      ->type_name("TEXT");
  export_->add_option("--output", output_, "the file to write, for its owner alone; - for standard output, as without it")
      ->type_name("FILE")
      ->check(kFileName);
  import_ = journal_->add_subcommand("import", "adds the readings of a JSON Lines export not already there");
  import_->add_option("FILE", file_, "the export; - for standard input")->required()->check(kFileToRead);
  note_ = journal_->add_subcommand("note", "writes what came of a reading (應驗)");
  note_->add_option("ID", id_, "the reading's id, as list shows it")->required();
  note_->add_option("TEXT", text_, std::string("the note") + std::string(kAfterDashes))->required();
  delete_ = journal_->add_subcommand("delete", "deletes a reading");
  delete_->add_option("ID", id_, "the reading's id, as list shows it")->required();
  for (CLI::App* sub : {list_, search_, show_, export_, import_, note_, delete_}) sub->fallthrough();
}

std::optional<std::string> JournalCommands::UsageProblem() const {
  if (!show_->parsed() && !note_->parsed() && !delete_->parsed()) return std::nullopt;
  const auto id = ReadId(id_);
  if (!id) return id.error();
  return std::nullopt;
}

int JournalCommands::Run(const JournalChoice& choice, const CommandLineIo& io) const {
  const std::u16string text = FromUtf8Lenient(text_);
  const std::int64_t id = ReadId(id_).value_or(0);
  if (list_->parsed()) return ListJournal(choice, io.out, io.err);
  if (search_->parsed()) return SearchJournal(choice, text, search_texts_, io.out, io.err);
  if (show_->parsed()) return ShowReading(choice, id, show_format_ == "json", io.out, io.err);
  if (export_->parsed()) {
    return ExportJournal(choice, export_format_ == "csv" ? ExportFormat::Csv : ExportFormat::JsonLines, text,
                         output_.empty() || output_ == kStandardStream ? fs::path() : PathOf(output_), io.out,
                         io.err);
  }
  if (import_->parsed()) {
    Input input(file_, io.in);
    if (input.Error() != 0) return CannotRead(io.err, file_, input.Error());
    return ImportJournal(choice, input.Stream(), io.out, io.err);
  }
  if (note_->parsed()) return NoteInJournal(choice, id, text, io.err);
  return DeleteFromJournal(choice, id, io.err);
}

}  // namespace qelvora
