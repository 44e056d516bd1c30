#pragma once

// qelvora-cli: the worksheet's commands from the command line, on a worksheet
// held in memory, and the journal's. RunCommandLine parses the arguments,
// runs the one command they choose (reading_command.h, batch_command.h,
// journal_subcommands.h) and checks that standard output took all it was
// given. Exit status 0 when everything asked was done; 1 when a command or
// the journal refused, its message on standard error exactly as the window
// shows it, or standard output failed (「無法寫出: 磁碟已滿」 or the system's
// reason); 2 for a usage error, in one line on standard error.

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "journal/journal.h"
#include "printed_reading/printed_reading.h"
#include "worksheet/worksheet.h"

namespace qelvora {

inline constexpr int kExitDone = 0;
inline constexpr int kExitRefused = 1;
inline constexpr int kExitUsage = 2;

inline constexpr std::u16string_view kCannotWrite = u"無法寫出:";

// Writes the printed page as PDF to the file an argument names, or to out for
// "-"; 0 when it was written, else 1 with the message on err.
using PdfWriter = std::function<int(const PrintedReading& page, std::string_view file, std::ostream& out,
                                    std::ostream& err)>;

struct CommandLineIo {
  std::istream& in;
  std::ostream& out;  // over a DescriptorBuffer, for the reason a write failed
  std::ostream& err;
  EnvironmentLookup environment;
  std::function<Moment()> clock;  // the computer's clock, for --now
  // The printed page's writer (print/pdf_command.h), which needs Qt; none in
  // a build without it, where --pdf is refused.
  PdfWriter write_pdf = {};
};

// arguments: the program's name first, then each as the system gave it
// (UTF-8 on Windows, read from its wide command line).
int RunCommandLine(const std::vector<std::string>& arguments, const CommandLineIo& io);

}  // namespace qelvora
