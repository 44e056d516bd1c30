// --pdf: the printed page of the reading asked for, into a file or on standard
// output, read back with poppler's pdftotext; the text reading still printed
// beside a file, and standard output given to one thing only.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "run_program.h"

namespace qelvora {
namespace {

using namespace testing_support;
using ::testing::HasSubstr;

// The PDF's text, every blank and line break taken out.
std::string PdfText(const std::filesystem::path& pdf) {
  const TempFolder scratch;
  const std::string command = std::string(QELVORA_PDFTOTEXT) + " -enc UTF-8 " + Quoted(pdf.string()) + " " +
                              Quoted((scratch / "text").string());
  if (std::system(command.c_str()) != 0) return "<pdftotext failed>";
  std::string text;
  for (char c : FileBytes(scratch / "text")) {
    if (c != ' ' && c != '\n' && c != '\f' && c != '\r') text += c;
  }
  return text;
}

const std::vector<std::string> kReading{"--date", "2024-03-05", "--time", "09:15", "--method", "three",
                                        "--numbers", "3",    "5",          "8"};

std::vector<std::string> With(std::vector<std::string> arguments, std::initializer_list<std::string> more) {
  arguments.insert(arguments.end(), more);
  return arguments;
}

TEST(CliPdf, WritesThePrintedPageToAFileOrToStandardOutput) {
  const TempFolder folder;
  const std::filesystem::path file = folder / "讀卦.pdf";
  // No display: the page is set on Qt's offscreen platform.
  const auto run = RunCli(With(kReading, {"--pdf", file.string()}), {}, {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, RunCli(kReading).out) << "the reading is printed as without --pdf";
  const std::string text = PdfText(file);
  for (const char* expected : {"火風鼎", "山風蠱", "三數", "鼎：元吉，亨。"}) EXPECT_THAT(text, HasSubstr(expected));

  const auto to_output = RunCli(With(kReading, {"--pdf", "-"}));
  ASSERT_EQ(to_output.status, 0) << to_output.err;
  EXPECT_TRUE(to_output.out.starts_with("%PDF-"));
  EXPECT_NE(to_output.out.find("%%EOF"), std::string::npos);
  WriteFile(folder / "out.pdf", to_output.out);
  EXPECT_THAT(PdfText(folder / "out.pdf"), HasSubstr("火風鼎"));

  const auto of_case = RunCli({"--case", "peony", "--pdf", (folder / "peony.pdf").string()});
  ASSERT_EQ(of_case.status, 0) << of_case.err;
  EXPECT_THAT(PdfText(folder / "peony.pdf"), HasSubstr("天風姤"));
}

TEST(CliPdf, AFileThatCannotBeWrittenIsRefusedAndStandardOutputTakesOneThing) {
  const TempFolder folder;
  const std::filesystem::path nowhere = folder / "no folder" / "reading.pdf";
  const auto refused = RunCli(With(kReading, {"--pdf", nowhere.string()}));
  EXPECT_EQ(refused.status, 1);
  EXPECT_TRUE(refused.err.starts_with("無法存檔: " + nowhere.string() + "\n")) << refused.err;
  EXPECT_EQ(refused.out, "");
  EXPECT_FALSE(std::filesystem::exists(folder / "no folder"));

  for (const std::vector<std::string>& arguments :
       {With(kReading, {"--pdf", "-", "--format", "json"}), With(kReading, {"--pdf", "-", "--report", "-"}),
        With(kReading, {"--pdf", "-", "--record", "問", "--print-id"})}) {
    const auto run = RunCli(arguments);
    EXPECT_EQ(run.status, 2) << arguments.back();
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(LinesOf(run.err).size(), 1u) << run.err;
  }
}

}  // namespace
}  // namespace qelvora
