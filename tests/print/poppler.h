#pragma once

// A PDF read back with poppler's command-line tools, run through the shell.

#include <cstdio>
#include <filesystem>
#include <string>

namespace qelvora::testing_support {

struct ToolRun {
  int status = -1;
  std::string out;  // standard output; standard error is left on the test's
};

inline std::string ShellQuoted(const std::string& argument) {
  std::string quoted = "'";
  for (char c : argument) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

inline ToolRun RunTool(const std::string& command) {
  ToolRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.out.append(buffer, n);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// The text of pages first to last (0: to the end), in reading order, every
// blank and line break taken out, so that a text broken over lines is found whole.
inline std::string PdfText(const std::filesystem::path& pdf, int first = 1, int last = 0) {
  std::string command = std::string(QELVORA_PDFTOTEXT) + " -enc UTF-8 -f " + std::to_string(first);
  if (last > 0) command += " -l " + std::to_string(last);
  const ToolRun run = RunTool(command + " " + ShellQuoted(pdf.string()) + " -");
  std::string text;
  for (char c : run.out) {
    if (c != ' ' && c != '\n' && c != '\f' && c != '\r') text += c;
  }
  return run.status == 0 ? text : "<pdftotext failed>";
}

// pdfinfo's answer: "Pages:           1" and the rest, one a line.
inline std::string PdfInfo(const std::filesystem::path& pdf) {
  const ToolRun run = RunTool(std::string(QELVORA_PDFINFO) + " " + ShellQuoted(pdf.string()));
  return run.status == 0 ? run.out : "<pdfinfo failed>";
}

inline int PdfPages(const std::filesystem::path& pdf) {
  const std::string info = PdfInfo(pdf);
  const std::size_t at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

// pdffonts' table: a font a line, with its name and whether it is embedded.
inline std::string PdfFonts(const std::filesystem::path& pdf) {
  const ToolRun run = RunTool(std::string(QELVORA_PDFFONTS) + " " + ShellQuoted(pdf.string()));
  return run.status == 0 ? run.out : "<pdffonts failed>";
}

// Renders page 1 at dpi into png_stem + "-1.png" (pdftoppm's name for it); its exit status.
inline int RenderFirstPage(const std::filesystem::path& pdf, const std::filesystem::path& png_stem, int dpi) {
  return RunTool(std::string(QELVORA_PDFTOPPM) + " -png -f 1 -l 1 -r " + std::to_string(dpi) + " " +
                 ShellQuoted(pdf.string()) + " " + ShellQuoted(png_stem.string()))
      .status;
}

}  // namespace qelvora::testing_support
