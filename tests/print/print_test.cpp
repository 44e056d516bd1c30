#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPdfWriter>
#include <QPrinter>
#include <chrono>
#include <string>

#include "common/utf8.h"
#include "poppler.h"
#include "print/pdf_file.h"
#include "print/printer/printer.h"
#include "print/reading_page.h"
#include "printed_reading/printed_reading_texts.h"
#include "session/headless_reading.h"
#include "settings/rules.h"
#include "support/files.h"
#include "support/text.h"
#include "support/moments.h"

namespace qelvora {
namespace {

using namespace std::chrono;
using testing_support::FileBytes;
using testing_support::PdfFonts;
using testing_support::PdfInfo;
using testing_support::PdfPages;
using testing_support::PdfText;
using testing_support::RunTool;
using testing_support::ShellQuoted;
using testing_support::TempFolder;
using testing_support::Utf8;

// 時間取卦 at 2023-04-05 23:07:09: 風水渙, its fourth line moving, 互卦 山雷頤, 變卦 天水訟.
HeadlessReading ReadingOf2023(std::u16string question = u"問工作的去留") {
  Result<HeadlessReading, Stop> reading = RunReading({testing_support::ChinaClock(2023y / April / 5, 23, 7, 9), std::nullopt});
  if (!reading) throw std::runtime_error(Utf8(reading.error().message));
  reading->sheet.SetQuestion(question);
  return std::move(reading).value();
}

PrintedReading PageOf2023(std::u16string question = u"問工作的去留") {
  const HeadlessReading reading = ReadingOf2023(std::move(question));
  return PrintedReadingOf(reading.sheet, reading.reading);
}

constexpr const char* kMovingLineText = "渙其群，元吉。渙有丘，匪夷所思。";

std::filesystem::path WrittenPdf(const PrintedReading& page, const TempFolder& folder) {
  const std::filesystem::path file = folder / "reading.pdf";
  const Outcome stop = WritePdfFile(page, file.u16string());
  if (stop) throw std::runtime_error(Utf8(stop->message));
  return file;
}

// A PDF device of the page's layout that no test reads, for ReadingPageCount.
class MeasuringDevice {
 public:
  MeasuringDevice() : writer_(&buffer_) {
    writer_.setResolution(1200);
    writer_.setPageLayout(ReadingPageLayout());
  }
  QPdfWriter& Device() { return writer_; }

 private:
  QBuffer buffer_;
  QPdfWriter writer_;
};

// A note of lines paragraphs, each a sentence of its number, so that where it stops shows.
std::u16string NoteOf(int lines) {
  std::u16string note;
  for (int i = 1; i <= lines; ++i) {
    if (i > 1) note += u'\n';
    note.append(u"第").append(NumberToText(i)).append(u"段：三月後轉職，新工作順利，與所占相合。");
  }
  return note;
}

TEST(PdfPage, ShowsTheQuestionTheMomentTheThreeHexagramsAndTheMovingLinesText) {
  const TempFolder folder;
  PrintedReading page = PageOf2023();
  page.rules = u"依：月令 節氣 · 子時 同日";
  page.note = u"三月後轉職。";
  const std::filesystem::path pdf = WrittenPdf(page, folder);

  const std::string text = PdfText(pdf);
  for (const char* expected : {"問工作的去留", "2023-04-0523:07:09", "2023年閏二月十五", "清明2023-04-0509:13",
                               "風水渙", "山雷頤", "天水訟", "雷火豐", "水澤節", "動爻六四", kMovingLineText,
                               "渙其群元吉，光大也。", "依：月令節氣·子時同日", "應驗三月後轉職。"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;
  }
  EXPECT_EQ(PdfPages(pdf), 1);
  const std::string info = PdfInfo(pdf);
  EXPECT_NE(info.find("(A4)"), std::string::npos) << info;
  EXPECT_NE(info.find("問工作的去留"), std::string::npos) << info;  // the title
  // Set in the package's two faces, their glyphs carried in the file.
  const std::string fonts = PdfFonts(pdf);
  for (const char* face : {"UMingTW", "UKaiTW"}) {
    const std::size_t at = fonts.find(face);
    ASSERT_NE(at, std::string::npos) << face << " in\n" << fonts;
    EXPECT_NE(fonts.substr(at, fonts.find('\n', at) - at).find(" yes "), std::string::npos) << fonts;
  }
}

// The longest texts of all 384 casts are 坤為地's with its first line moving:
// its 卦辭, 彖 and 大象, the line's, 地雷復's and 坤's own judgement as its
// mutual. Each page is as full as the rest of it can be: a question of three
// lines, the line of rules and the out-of-date notice.
TEST(PdfPage, EveryCastTakesOnePageTheLongestTextsToo) {
  MeasuringDevice device;
  std::u16string question;
  for (int i = 0; i < 40; ++i) question += u"問搬家的事";
  const HeadlessReading moment = ReadingOf2023(question);  // the moment and the question of every page
  std::size_t longest = 0;
  PrintedReading longest_page;
  for (int upper = 1; upper <= 8; ++upper) {
    for (int lower = 1; lower <= 8; ++lower) {
      for (int line = 1; line <= 6; ++line) {
        const Reading reading =
            ReadingOf({*TrigramFromNumber(upper), *TrigramFromNumber(lower), *LineNumberOf(line), std::nullopt});
        PrintedReading page = PrintedReadingOf(moment.sheet, reading);
        Rules rules;
        rules.longitude = 121.5;
        page.rules = RulesLine(rules);
        page.out_of_date = true;
        EXPECT_EQ(ReadingPageCount(page, device.Device()), 1) << Utf8(reading.primary.name) << " line " << line;
        std::size_t characters = 0;
        for (const TextSection& section : page.texts) {
          for (const Passage& passage : section.passages) characters += passage.text.size();
        }
        if (characters > longest) {
          longest = characters;
          longest_page = page;
        }
      }
    }
  }
  ASSERT_EQ(Utf8(longest_page.chain[0].name), "坤為地");
  ASSERT_EQ(longest_page.chain[0].moving_line, 1);
  const TempFolder folder;
  const std::filesystem::path pdf = WrittenPdf(longest_page, folder);
  EXPECT_EQ(PdfPages(pdf), 1);
  const std::string text = PdfText(pdf);
  EXPECT_NE(text.find("動爻初六"), std::string::npos) << text;
  EXPECT_NE(text.find("履霜，堅冰至。"), std::string::npos) << text;
}

TEST(PdfPage, ANoteRunsOnToASecondPageAndNoFurther) {
  const TempFolder folder;
  const struct {
    int paragraphs;
    bool whole;  // the note's last paragraph printed, and no mark of what was left out
  } cases[] = {{30, true}, {400, false}};
  for (const auto& note : cases) {
    SCOPED_TRACE(note.paragraphs);
    PrintedReading page = PageOf2023();
    page.note = NoteOf(note.paragraphs);
    const std::filesystem::path pdf = WrittenPdf(page, folder);
    EXPECT_EQ(PdfPages(pdf), 2);
    MeasuringDevice device;
    EXPECT_EQ(ReadingPageCount(page, device.Device()), 2);
    const std::string first_page = PdfText(pdf, 1, 1);
    const std::string second_page = PdfText(pdf, 2, 2);
    EXPECT_NE(first_page.find(kMovingLineText), std::string::npos);
    EXPECT_NE((first_page + second_page).find("應驗第1段"), std::string::npos);
    const std::string last = "第" + std::to_string(note.paragraphs) + "段";
    EXPECT_EQ(second_page.find(last) != std::string::npos, note.whole) << second_page;
    EXPECT_EQ(second_page.find(Utf8(kElided)) != std::string::npos, !note.whole) << second_page;
  }
}

TEST(PdfPage, AQuestionLongerThanThreeLinesEndsInAnEllipsis) {
  const TempFolder folder;
  std::u16string question;
  for (int i = 0; i < 40; ++i) question.append(u"問").append(NumberToText(i)).append(u"年的事業");
  const std::filesystem::path pdf = WrittenPdf(PageOf2023(question), folder);
  const std::string text = PdfText(pdf);
  EXPECT_EQ(PdfPages(pdf), 1);
  EXPECT_NE(text.find("問0年的事業問1年的事業"), std::string::npos) << text;
  EXPECT_NE(text.find("…"), std::string::npos) << text;
  EXPECT_EQ(text.find("問39年的事業"), std::string::npos) << text;
  EXPECT_NE(text.find(kMovingLineText), std::string::npos);
}

// The moving line is drawn in red among the hexagrams, in the page's upper
// half; the only other red marks the line's text further down.
TEST(PdfPage, RendersWithTheMovingLineInRed) {
  const TempFolder folder;
  const std::filesystem::path pdf = WrittenPdf(PageOf2023(), folder);
  ASSERT_EQ(testing_support::RenderFirstPage(pdf, folder / "page", 50), 0);
  const QImage image(QString::fromStdString((folder / "page-1.png").string()));
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), QSize(414, 585));  // A4 at 50 dots an inch, rounded up
  int red_above = 0;
  int dark = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor colour = image.pixelColor(x, y);
      if (colour.red() > 150 && colour.green() < 80 && colour.blue() < 80 && y < image.height() / 2) ++red_above;
      if (colour.lightness() < 100) ++dark;
    }
  }
  EXPECT_GT(red_above, 20);
  EXPECT_GT(dark, 2000);
}

TEST(PdfFile, ReplacesAFileWholeAndRefusesAFolder) {
  const TempFolder folder;
  const std::filesystem::path file = folder / "reading.pdf";
  testing_support::WriteFile(file, "an earlier file");
  EXPECT_FALSE(WritePdfFile(PageOf2023(), file.u16string()).has_value());
  EXPECT_TRUE(FileBytes(file).starts_with("%PDF-"));
  EXPECT_EQ(PdfPages(file), 1);

  const std::filesystem::path taken = folder / "a folder.pdf";
  std::filesystem::create_directory(taken);
  const Outcome stop = WritePdfFile(PageOf2023(), taken.u16string());
  ASSERT_TRUE(stop.has_value());
  EXPECT_TRUE(Utf8(stop->message).starts_with("無法存檔: " + taken.string())) << Utf8(stop->message);
  EXPECT_TRUE(std::filesystem::is_directory(taken));
  EXPECT_TRUE(std::filesystem::is_empty(taken));
}

// A real QPrinter, printing to a PDF file as a print dialog's "print to file" does.
TEST(Printer, PrintsThePageAndSaysWhenThePrinterCannotBeOpened) {
  const TempFolder folder;
  const PrintedReading page = PageOf2023();
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString((folder / "printed.pdf").string()));
  SetUpPrinter(printer, page);
  EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A4);
  EXPECT_EQ(printer.docName(), QStringLiteral("問工作的去留"));
  EXPECT_FALSE(PrintReading(page, printer).has_value());
  const std::string text = PdfText(folder / "printed.pdf");
  for (const char* expected : {"問工作的去留", "風水渙", "山雷頤", "天水訟", kMovingLineText}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  }

  QPrinter nowhere(QPrinter::HighResolution);
  nowhere.setOutputFormat(QPrinter::PdfFormat);
  nowhere.setOutputFileName(QString::fromStdString((folder / "no folder" / "printed.pdf").string()));
  const Outcome stop = PrintReading(page, nowhere);
  ASSERT_TRUE(stop.has_value());
  EXPECT_EQ(stop->message, kCannotPrint);
}

// The command line's --pdf, in a program with no Qt application and no
// display, where a platform asked for in the environment must not be tried.
TEST(PdfCommand, WritesThePdfWithoutADisplayOrToStandardOutputAndSaysWhyNot) {
  const TempFolder folder;
  const std::string probe = std::string("env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb ") +
                            ShellQuoted(QELVORA_READING_PDF) + " ";
  const std::filesystem::path file = folder / "讀卦.pdf";
  const auto run = RunTool(probe + ShellQuoted(file.string()) + " 問工作的去留 2>" +
                           ShellQuoted((folder / "err").string()));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(FileBytes(folder / "err"), "");
  const std::string text = PdfText(file);
  for (const char* expected : {"問工作的去留", "風水渙", "山雷頤", "天水訟", kMovingLineText}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  }

  const auto to_output = RunTool(probe + "- 2>/dev/null");
  EXPECT_EQ(to_output.status, 0);
  EXPECT_TRUE(to_output.out.starts_with("%PDF-"));
  EXPECT_NE(to_output.out.find("%%EOF"), std::string::npos);

  const std::filesystem::path nowhere = folder / "no folder" / "reading.pdf";
  const auto refused = RunTool(probe + ShellQuoted(nowhere.string()) + " 2>&1");
  EXPECT_EQ(refused.status, 1);
  EXPECT_TRUE(refused.out.starts_with("無法存檔: " + nowhere.string() + "\n")) << refused.out;
  EXPECT_FALSE(std::filesystem::exists(folder / "no folder"));
}

}  // namespace
}  // namespace qelvora
