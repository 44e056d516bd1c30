// qelvora-cli: readings from the command line. See command_line.h.

#include <iostream>
#include <ostream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "files/descriptor_buffer.h"
#ifdef QELVORA_CLI_PDF
#include "print/pdf_command.h"
#endif
#include "moment/system_clock.h"

#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#include <windows.h>
// shellapi.h needs windows.h before it.
#include <shellapi.h>
#else
#include <unistd.h>

#include <cerrno>
#endif

namespace {

// The arguments in UTF-8. Windows hands a program its arguments in the
// system's code page, so they are read again from the wide command line.
std::vector<std::string> Arguments(int argc, char** argv) {
#ifdef _WIN32
  (void)argc;
  (void)argv;
  std::vector<std::string> arguments;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  for (int i = 0; wide != nullptr && i < count; ++i) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
    std::string argument(size > 0 ? static_cast<std::size_t>(size - 1) : 0, '\0');
    if (size > 1) WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, argument.data(), size, nullptr, nullptr);
    arguments.push_back(std::move(argument));
  }
  LocalFree(wide);
  return arguments;
#else
  return std::vector<std::string>(argv, argv + argc);
#endif
}

#ifndef _WIN32
// A standard stream the program was started without would let the next file
// opened take its number, so a reading meant for standard output could land
// in the journal. Each is held by /dev/null opened the other way round, so
// that writing to a closed standard output fails, as it should.
void HoldClosedStandardStreams() {
  for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (fcntl(stream, F_GETFD) == -1 && errno == EBADF) {
      open("/dev/null", (stream == STDIN_FILENO ? O_WRONLY : O_RDONLY) | O_CLOEXEC);
    }
  }
}
#endif

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  // UTF-8 on the console, and the report's bytes and line ends as they are.
  SetConsoleOutputCP(CP_UTF8);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stdin), _O_BINARY);
#endif
#ifdef _WIN32
  const int standard_output = _fileno(stdout);
#else
  HoldClosedStandardStreams();
  const int standard_output = STDOUT_FILENO;
#endif
  std::ios::sync_with_stdio(false);
  qelvora::DescriptorBuffer output(standard_output);
  std::ostream out(&output);
  qelvora::CommandLineIo io{std::cin, out, std::cerr, qelvora::ProcessEnvironment(), qelvora::SystemClockNow};
#ifdef QELVORA_CLI_PDF
  io.write_pdf = qelvora::WritePdfCommand;
#endif
  return qelvora::RunCommandLine(Arguments(argc, argv), io);
}
