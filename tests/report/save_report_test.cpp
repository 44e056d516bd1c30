#include "report/save_report.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "casting/cast_commands.h"
#include "worksheet/memory_worksheet.h"
#include "support/child_process.h"
#include "support/files.h"
#include "support/text.h"

namespace qelvora {
namespace {

namespace fs = std::filesystem;
using namespace testing_support;

// The Big5 (code page 950) bytes of the texts in the reports below.
const std::string kQuestion = "\xA5\x65\xB0\xDD\xA8\xC6\xB6\xB5:";                             // 占問事項:
const std::string kChosenLower = "\xA4\xDF\xA9\xF6\xA4\x55\xA8\xF6\xBC\xC6:";                  // 心易下卦數:
const std::string kChosenUpper = "\xA4\xDF\xA9\xF6\xA4\x57\xA8\xF6\xBC\xC6:";                  // 心易上卦數:
const std::string kDateLower = "\xA6\x7E\xA4\xEB\xA4\xE9\xAE\xC9\xAC\xB0\xA4\x55\xA8\xF6\xBC\xC6:";  // 年月日時為下卦數:
const std::string kDateUpper = "\xA6\x7E\xA4\xEB\xA4\xE9\xAC\xB0\xA4\x57\xA8\xF6\xBC\xC6:";    // 年月日為上卦數:
const std::string kCastTime = "\xA5\x65\xBA\xE2\xAE\xC9\xB6\xA1:";                             // 占算時間:
const std::string kLunarDate = "\xC2\xE0\xB4\xAB\xB3\xB1\xBE\xE4:";                            // 轉換陰曆:
const std::string kPillars = "\xC2\xE0\xB4\xAB\xA4\x7A\xA4\xE4:";                              // 轉換干支:
const std::string kVoid = "\xAA\xC5____\xA4\x60:";                                             // 空____亡:
const std::string kDashes(28, '-');
const std::string kLowerPrompt = "\xA8\xFA\xA4\x55\xA8\xF6\xBC\xC6";                           // 取下卦數
const std::string kUpperPrompt = "\xA8\xFA\xA4\x57\xA8\xF6\xBC\xC6";                           // 取上卦數
const std::string kPrimary = "\xA5\xBB\xA8\xF6:";                                              // 本卦:
const std::string kChanged = "\xC5\xDC\xA8\xF6:";                                              // 變卦:
const std::string kYang = "\xA1\xBD\xA1\xBD\xA1\xBD";                                          // ■■■
const std::string kYin = "\xA1\xBD\xA1\x44\xA1\xBD";                                           // ■．■

// Each line followed by CR LF, the last one too.
std::string Lines(std::initializer_list<std::string> lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// The six line boxes of a hexagram from its line code, top line first.
void SetLines(MemoryWorksheet& sheet, Field (*box)(int), std::u16string_view code) {
  for (int index = 0; index < 6; ++index) sheet.SetText(box(index), code[5 - index] == u'1' ? u"■■■" : u"■．■");
}

// 9 o'clock on 3 May 2007, the 17th day of the third lunar month.
void ShowDateAndPillars(MemoryWorksheet& sheet) {
  const std::pair<Field, std::u16string_view> texts[] = {
      {Field::Text13, u"2007"}, {Field::Text14, u"5"},    {Field::Text15, u"3"},    {Field::Text16, u"9"},
      {Field::Text18, u"5:7"},  {Field::Text10, u"2007"}, {Field::Text11, u"3"},    {Field::Text12, u"17"},
      {Field::Text1, u"丁亥"},  {Field::Text2, u"甲辰"},  {Field::Text3, u"丁酉"},  {Field::Text17, u"乙巳"},
      {Field::Text19, u"辰巳"},
  };
  for (const auto& [field, text] : texts) sheet.SetText(field, text);
}
const std::string kDateAndPillarsLines = Lines({
    kCastTime + "2007/5/3/9:5:7",
    kLunarDate + "2007/3/17",
    kPillars + "\xA4\x42\xA5\xE8_\xA5\xD2\xA8\xB0_\xA4\x42\xA8\xBB_\xA4\x41\xA4\x78",  // 丁亥_甲辰_丁酉_乙巳
    kVoid + "\xA8\xB0\xA4\x78",                                                      // 辰巳
});

// The numbers 12 and 34 cast 澤雷隨, which changes to 水雷屯.
void ShowReadingFromNumbers(MemoryWorksheet& sheet) {
  ShowDateAndPillars(sheet);
  sheet.SetText(Combo1(0), u"12");
  sheet.SetText(Combo1(1), u"34");
  sheet.SetText(Field::Text20, u"本卦:澤雷隨");
  SetLines(sheet, Combo2, u"011001");
  sheet.SetText(Field::Text21, u"變卦:水雷屯");
  SetLines(sheet, Combo3, u"010001");
  sheet.Vars().NumberCastFlag = 1;
}
const std::string kReadingFromNumbers =
    Lines({kQuestion, kChosenLower + "12", kChosenUpper + "34"}) + kDateAndPillarsLines +
    Lines({kDashes, kPrimary + "\xBF\x41\xB9\x70\xC0\x48", kYin, kYang, kYang, kYin, kYin, kYang,  // 澤雷隨
           kDashes, kChanged + "\xA4\xF4\xB9\x70\xA4\xD9", kYin, kYang, kYin, kYin, kYin, kYang});  // 水雷屯

// The date gives the numbers 38 and 32, which cast 地水師, changing to 坤為地.
void ShowReadingFromDate(MemoryWorksheet& sheet) {
  ShowDateAndPillars(sheet);
  sheet.SetText(Combo1(0), u"38");
  sheet.SetText(Combo1(1), u"32");
  sheet.SetText(Field::Text20, u"本卦:地水師");
  SetLines(sheet, Combo2, u"000010");
  sheet.SetText(Field::Text21, u"變卦:坤為地");
  SetLines(sheet, Combo3, u"000000");
  sheet.Vars().TimeCastFlag = 1;
}
const std::string kReadingFromDate =
    Lines({kQuestion, kDateLower + "38", kDateUpper + "32"}) + kDateAndPillarsLines +
    Lines({kDashes, kPrimary + "\xA6\x61\xA4\xF4\xAE\x76", kYin, kYin, kYin, kYin, kYang, kYin,  // 地水師
           kDashes, kChanged + "\xA9\x5B\xAC\xB0\xA6\x61", kYin, kYin, kYin, kYin, kYin, kYin});  // 坤為地

// The lines after the lunar date on a new worksheet.
const std::string kNoPillarsNorHexagrams =
    Lines({kPillars + "___", kVoid, kDashes, "", "", "", "", "", "", "", kDashes, "", "", "", "", "", "", ""});
const std::string kNewSheetReport = Lines({kQuestion, kCastTime + "///:", kLunarDate + "//"}) + kNoPillarsNorHexagrams;

class SaveReportTest : public testing::Test {
 protected:
  const fs::path& Folder() const { return folder_.Path(); }
  // Leaves an earlier report at path, which a failed save must keep.
  fs::path WithOldReport() {
    const fs::path path = Folder() / "reading.txt";
    std::ofstream(path, std::ios::binary) << kOldReport;
    return path;
  }
  // Saves with the save dialog answering path.
  void Save(MemoryWorksheet& sheet, const fs::path& path) {
    sheet.SetSavePath(path.u16string());
    SaveReport(sheet);
  }
  // Saves, expecting a refusal: the one message, and every file and field as it was.
  std::u16string SaveRefused(MemoryWorksheet& sheet, const fs::path& path) {
    const auto files = Snapshot(Folder());
    const auto texts = sheet.Texts();
    const Variables vars = sheet.Vars();
    Save(sheet, path);
    EXPECT_EQ(Snapshot(Folder()), files);
    EXPECT_EQ(sheet.Texts(), texts);
    EXPECT_EQ(sheet.Vars(), vars);
    EXPECT_EQ(sheet.Messages().size(), 1u);
    return sheet.Messages().empty() ? u"" : sheet.Messages().back();
  }

  static inline const std::string kOldReport = "an earlier report, longer than any new one" + std::string(2000, '.');
  TempFolder folder_;
};

TEST_F(SaveReportTest, WritesTheReportInBig5WithCrLfAfterEveryLine) {
  struct Case {
    std::string_view name;
    void (*show)(MemoryWorksheet&);
    std::string expected;
  };
  const Case cases[] = {
      {"straight after start", [](MemoryWorksheet&) {}, kNewSheetReport},
      {"after a cast from chosen numbers", ShowReadingFromNumbers, kReadingFromNumbers},
      {"after a cast from the date", ShowReadingFromDate, kReadingFromDate},
      {"after a cast from chosen numbers that stopped at the prompts",
       [](MemoryWorksheet& sheet) {
         ShowDateAndPillars(sheet);
         sheet.SetText(Field::Text17, u"");
         CastFromChosenNumbers(sheet);
         sheet.ClearMessages();
       },
       Lines({kQuestion, kChosenLower + kLowerPrompt, kChosenUpper + kUpperPrompt, kCastTime + "2007/5/3/9:5:7",
              kLunarDate + "2007/3/17", kPillars + "\xA4\x42\xA5\xE8_\xA5\xD2\xA8\xB0_\xA4\x42\xA8\xBB_",
              kVoid + "\xA8\xB0\xA4\x78"}) +
           Lines({kDashes, "", "", "", "", "", "", "", kDashes, "", "", "", "", "", "", ""})},
      {"a leap month with its four blanks",
       [](MemoryWorksheet& sheet) {
         sheet.SetText(Field::Text10, u"2001");
         sheet.SetText(Field::Text11, u"    4");
         sheet.SetText(Field::Text12, u"1");
       },
       Lines({kQuestion, kCastTime + "///:", kLunarDate + "2001/    4/1"}) + kNoPillarsNorHexagrams},
      {"characters Big5 lacks, in fields the report leaves out",
       [](MemoryWorksheet& sheet) {
         sheet.SetText(Combo1(0), u"😀");  // no cast yet: the numbers are not in the report
         sheet.SetText(Field::Text7, u"é");
       },
       kNewSheetReport},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryWorksheet sheet;
    c.show(sheet);
    const auto texts = sheet.Texts();
    const fs::path path = Folder() / "reading";  // used as given: no extension is added
    Save(sheet, path);
    EXPECT_EQ(FileBytes(path), c.expected);
    EXPECT_EQ(Snapshot(Folder()).size(), 1u);  // no temporary file left behind
    EXPECT_EQ(sheet.Texts(), texts);
    EXPECT_TRUE(sheet.Messages().empty()) << Utf8(sheet.Messages().front());
  }
}

TEST_F(SaveReportTest, SavingAgainReplacesTheWholeFile) {
  const fs::path path = WithOldReport();
  MemoryWorksheet reading;
  ShowReadingFromNumbers(reading);
  Save(reading, path);
  EXPECT_EQ(FileBytes(path), kReadingFromNumbers);

  MemoryWorksheet new_sheet;
  Save(new_sheet, path);
  EXPECT_EQ(FileBytes(path), kNewSheetReport);
  EXPECT_TRUE(reading.Messages().empty());
  EXPECT_TRUE(new_sheet.Messages().empty());
}

TEST_F(SaveReportTest, CancelWritesNothing) {
  WithOldReport();
  MemoryWorksheet sheet;
  ShowReadingFromNumbers(sheet);
  const auto files = Snapshot(Folder());
  const auto texts = sheet.Texts();
  Save(sheet, u"");
  EXPECT_EQ(Snapshot(Folder()), files);
  EXPECT_EQ(sheet.Texts(), texts);
  EXPECT_TRUE(sheet.Messages().empty());
}

TEST_F(SaveReportTest, PathThatCannotBeWrittenIsReported) {
  WithOldReport();
  fs::create_directory(Folder() / "folder");
  for (const fs::path& path : {Folder() / "missing" / "reading.txt", Folder() / "folder"}) {
    SCOPED_TRACE(path);
    MemoryWorksheet sheet;
    ShowReadingFromNumbers(sheet);
    const std::u16string message = SaveRefused(sheet, path);
    const std::u16string head = u"無法存檔: " + path.u16string() + u"\n";
    EXPECT_TRUE(message.starts_with(head) && message.size() > head.size()) << Utf8(message);  // path, then the reason
  }
}

// Runs body(path) in a child process whose files cannot grow beyond limit bytes, as
// on a full disk; SIGXFSZ is ignored, so that writing past the limit fails
// with EFBIG. Returns what body returned.
std::u16string InChildWithFileSizeLimit(rlim_t limit, const fs::path& path, std::u16string (*body)(const fs::path&)) {
  return InChild([&] {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit file_size{limit, limit};
    return setrlimit(RLIMIT_FSIZE, &file_size) == 0 ? body(path) : std::u16string(u"no limit");
  });
}

TEST_F(SaveReportTest, WriteFailingMidwayKeepsTheOldFile) {
  const fs::path path = WithOldReport();
  const auto files = Snapshot(Folder());
  // The child's messages, or a note of the fields it found changed.
  const std::u16string messages = InChildWithFileSizeLimit(64, path, [](const fs::path& path) {
    MemoryWorksheet sheet;
    ShowReadingFromNumbers(sheet);
    const auto texts = sheet.Texts();
    sheet.SetSavePath(path.u16string());
    SaveReport(sheet);
    if (sheet.Texts() != texts) return std::u16string(u"fields changed");
    std::u16string all;
    for (const std::u16string& message : sheet.Messages()) all += message + u"|";
    return all;
  });
  const std::u16string head = u"無法存檔: " + path.u16string() + u"\n";
  EXPECT_TRUE(messages.starts_with(head) && messages.size() > head.size() + 1) << Utf8(messages);
  EXPECT_EQ(std::ranges::count(messages, u'|'), 1) << Utf8(messages);
  EXPECT_EQ(Snapshot(Folder()), files);
}

TEST_F(SaveReportTest, RefusesCharactersBig5Cannot) {
  struct Case {
    Field field;
    std::u16string_view text;
    std::u16string_view message;
  };
  const Case cases[] = {
      {Field::Text20, u"本卦:澤雷隨é", u"「本卦」中的「é」(U+00E9) 無法以 Big5 存檔"},
      {Combo3(5), u"■■■😀", u"「變卦上爻」中的「😀」(U+1F600) 無法以 Big5 存檔"},
      {Field::Text11, u"国", u"「陰曆月」中的「国」(U+56FD) 無法以 Big5 存檔"},
      {Combo1(0), u"1\u200B2", u"「下卦數」中的「\u200B」(U+200B) 無法以 Big5 存檔"},
      // A character that would reorder the terminal's text is named escaped.
      {Field::Text20, u"本卦:\u202E澤雷隨", u"「本卦」中的「\\u{202E}」(U+202E) 無法以 Big5 存檔"},
      // A lone surrogate at the end, which an encoder would drop waiting for its pair.
      {Field::Text13, u"2007\xD83D", u"「西曆年」中的「\uFFFD」(U+D83D) 無法以 Big5 存檔"},
  };
  const fs::path path = WithOldReport();
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(InfoOf(c.field).name));
    MemoryWorksheet sheet;
    ShowReadingFromNumbers(sheet);
    sheet.SetText(c.field, c.text);
    EXPECT_EQ(SaveRefused(sheet, path), c.message);
  }
}

TEST_F(SaveReportTest, QuestionIsWrittenAfterItsLabel) {
  MemoryWorksheet sheet;
  ShowReadingFromNumbers(sheet);
  sheet.SetQuestion(u"搬家吉凶");
  const fs::path path = Folder() / "reading.txt";
  Save(sheet, path);
  std::string expected = kReadingFromNumbers;
  expected.insert(kQuestion.size(), "\xB7\x68\xAE\x61\xA6\x4E\xA4\xBF");  // 搬家吉凶
  EXPECT_EQ(FileBytes(path), expected);
  EXPECT_TRUE(sheet.Messages().empty());
}

TEST_F(SaveReportTest, RefusesAQuestionBig5CannotByName) {
  const fs::path path = WithOldReport();
  MemoryWorksheet sheet;
  ShowReadingFromNumbers(sheet);
  sheet.SetQuestion(u"搬家😀");
  sheet.SetText(Field::Text20, u"本卦:澤雷隨é");  // the question comes first, as in the report
  EXPECT_EQ(SaveRefused(sheet, path), u"「所問之事」中的「😀」(U+1F600) 無法以 Big5 存檔");
}

}  // namespace
}  // namespace qelvora
