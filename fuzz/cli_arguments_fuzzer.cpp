// Runs qelvora-cli on any arguments, the bytes split at NUL with the
// program's name first, in a folder of the fuzzer's own that holds a journal
// of one reading, a regular file and a folder; checking what a script
// relies on: the exit status is 0, 1 or 2; no message shows a character
// that acts on a terminal raw; a usage error is one line on standard error, nothing on
// standard output, and changes nothing; what is done says nothing on
// standard error but the id a recording was given; and a refusal says why
// and leaves every file as it was, the journal's apart, so no report is
// written then.
//
// The program runs with the folder as its working folder, and a '/' in an
// argument becomes '_' (and ".." a name in the folder), so that every path an
// argument gives names something in the folder; afterwards nothing may have
// appeared beside it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "cli/command_line.h"
#include "cli/journal_record.h"
#include "journal/journal_messages.h"
#include "common/utf8.h"
#include "moment/moment.h"
#include "files/safe_file.h"
#include "fuzz_folder.h"

namespace qelvora {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const char* what, const std::vector<std::string>& arguments, int status,
                       const std::string& out, const std::string& err) {
  std::fprintf(stderr, "cli arguments invariant broken: %s\nThe arguments:", what);
  for (const std::string& argument : arguments) std::fprintf(stderr, " [%s]", argument.c_str());
  std::fprintf(stderr, "\nExit status %d; standard output:\n%s\nstandard error:\n%s\n", status, out.c_str(),
               err.c_str());
  std::abort();
}

constexpr std::string_view kJournal = "journal.sqlite3";
constexpr std::string_view kSettings = "settings.conf";
constexpr std::string_view kFile = "file";  // a regular file: a batch of two readings
constexpr std::string_view kFolder = "dir";
constexpr std::string_view kFileBytes = "2024-03-05 14:07\n2024-03-05 14:07 5 3\n";
constexpr std::string_view kStandardInput = "2024-03-05 14:07:09\n";
const Moment kClock = MomentFromWall(Zone(), std::chrono::local_days{std::chrono::year{2024} / 3 / 5} +
                                                  std::chrono::hours{14} + std::chrono::minutes{7} +
                                                  std::chrono::seconds{9});

// The characters of UTF-8 text; a byte outside any character is none that acts.
std::u32string Utf32(std::string_view utf8) {
  std::u32string characters;
  const std::u16string text = FromUtf8Lenient(utf8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool pair = i + 1 < text.size() && text[i] >= 0xD800 && text[i] < 0xDC00 && text[i + 1] >= 0xDC00 &&
                      text[i + 1] < 0xE000;
    characters += pair ? 0x10000 + ((char32_t{text[i]} - 0xD800) << 10) + (text[i + 1] - 0xDC00) : text[i];
    i += pair ? 1 : 0;
  }
  return characters;
}

// What a folder holds: each name, with a regular file's bytes; a folder or anything else as a mark.
using Listing = std::map<std::string, std::string>;
Listing ListingOf(const fs::path& folder) {
  Listing listing;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    const std::u8string utf8 = entry.path().filename().u8string();  // Windows' narrow form has no room for Chinese
    const std::string name(utf8.begin(), utf8.end());
    listing[name] = entry.is_regular_file() ? FileBytes(entry.path())
                                            : std::string(entry.is_directory() ? "<folder>" : "<other>");
  }
  return listing;
}

int Run(const std::vector<std::string>& arguments, std::string& out, std::string& err) {
  std::istringstream in{std::string(kStandardInput)};
  std::ostringstream out_stream, err_stream;
  const fs::path folder = fs::current_path();
  const CommandLineIo io{
      .in = in,
      .out = out_stream,
      .err = err_stream,
      .environment = [folder](std::string_view name) -> std::optional<std::string> {
        if (name == "QELVORA_JOURNAL") return (folder / kJournal).string();
        if (name == "QELVORA_SETTINGS") return (folder / kSettings).string();
        return std::nullopt;
      },
      .clock = [] { return kClock; },
  };
  const int status = RunCommandLine(arguments, io);
  out = out_stream.str();
  err = err_stream.str();
  return status;
}

// The fuzzer's folder, removed at exit: in it the journal as each run finds
// it, and the folder each run works in.
class Place {
 public:
  Place() {
    fs::create_directories(work_);
    fs::current_path(work_);
    std::string out, err;
    if (Run({"qelvora-cli", "--date", "2024-03-05", "--time", "14:07:09", "--record", "問工作的去留"}, out, err) !=
        kExitDone) {
      std::fprintf(stderr, "the held reading is not recorded: %s\n", err.c_str());
      std::abort();
    }
    held_ = ListingOf(work_);
  }
  // Out of the work folder before it goes.
  ~Place() {
    std::error_code ignored;
    fs::current_path(root_.Path().parent_path(), ignored);
  }
  Place(const Place&) = delete;
  Place& operator=(const Place&) = delete;

  // The work folder as every run finds it; what it holds.
  Listing Reset() const {
    for (const fs::directory_entry& entry : fs::directory_iterator(work_)) fs::remove_all(entry.path());
    for (const auto& [name, bytes] : held_) {
      WriteBytes(work_ / name, bytes);
      fs::permissions(work_ / name, fs::perms::owner_read | fs::perms::owner_write);  // as the journal makes it
    }
    WriteBytes(work_ / kFile, kFileBytes);
    fs::create_directory(work_ / kFolder);
    return ListingOf(work_);
  }
  const fs::path& Root() const { return root_.Path(); }
  const fs::path& Work() const { return work_; }

 private:
  FuzzFolder root_{u8"qelvora-cli-"};
  fs::path work_ = root_.Path() / "work";
  Listing held_;  // the journal, as recording the held reading left it
};

// An argument that names nothing outside the work folder.
std::string Confined(std::string argument) {
  std::ranges::replace(argument, '/', '_');
  if (argument == ".." || argument.ends_with("=..")) argument.insert(argument.size() - 2, "_");
  return argument;
}

// The names a journal command may have written: its file and SQLite's beside it.
std::set<std::string> JournalNames(const std::vector<std::string>& arguments) {
  std::set<std::string> files{std::string(kJournal)};
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    if (arguments[i - 1] == "--journal") files.insert(arguments[i]);
    if (arguments[i].starts_with("--journal=")) files.insert(arguments[i].substr(10));
  }
  std::set<std::string> names;
  for (const std::string& file : files) {
    // As the folder lists it: the bytes on Linux, on Windows the name a byte outside UTF-8 became.
    const std::u8string listed = PathOfArgument(file).u8string();
    const std::string name(listed.begin(), listed.end());
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) names.insert(name + suffix);
  }
  return names;
}

void Check(const std::vector<std::string>& arguments) {
  static const Place place;
  const Listing before = place.Reset();
  std::string out, err;
  const int status = Run(arguments, out, err);
  const auto Require = [&](bool holds, const char* what) {
    if (!holds) Fail(what, arguments, status, out, err);
  };

  Require(status == kExitDone || status == kExitRefused || status == kExitUsage, "the exit status is 0, 1 or 2");
  Require(ListingOf(place.Root()).size() == 1 && fs::is_directory(place.Work()),
          "nothing is written beside the work folder");
  const Listing after = ListingOf(place.Work());
  const std::u32string message_characters = Utf32(err);
  Require(std::ranges::none_of(message_characters, [](char32_t c) { return c != U'\n' && ActsOnTerminal(c); }),
          "a message shows no character that acts on a terminal raw, so one line stays one line");
  if (status == kExitUsage) {
    Require(out.empty(), "a usage error writes nothing on standard output");
    Require(err.starts_with("qelvora-cli: ") && err.ends_with('\n') && err.find('\n') == err.size() - 1,
            "a usage error is one line on standard error");
    Require(after == before, "a usage error changes no file");
  }
  if (status == kExitDone) {
    // A recording is confirmed by its id: the held journal's second, or a new journal's first.
    const bool recording = std::ranges::any_of(
        arguments, [](const std::string& argument) { return argument == "--record" || argument.starts_with("--record="); });
    const bool recorded = recording &&
                          (err == ToUtf8(RecordedText(1)) + '\n' || err == ToUtf8(RecordedText(2)) + '\n');
    Require(err.empty() || recorded, "what is done says nothing on standard error, but a recording's id");
  }
  if (status == kExitRefused) {
    // Only a search that finds nothing fails in silence, as grep does.
    Require(!err.empty() || std::ranges::find(arguments, "search") != arguments.end(),
            "a refusal says why on standard error");
    const std::set<std::string> journal = JournalNames(arguments);
    for (const auto& [name, bytes] : after) {
      const auto was = before.find(name);
      Require(journal.contains(name) || (was != before.end() && was->second == bytes),
              "a refusal writes no file but the journal's, and leaves every other as it was");
    }
  }
}

}  // namespace
}  // namespace qelvora

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> arguments{""};
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      arguments.emplace_back();
    } else {
      arguments.back() += static_cast<char>(data[i]);
    }
  }
  for (std::string& argument : arguments) argument = qelvora::Confined(std::move(argument));
  qelvora::Check(arguments);
  return 0;
}
