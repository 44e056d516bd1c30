// reading_pdf FILE [QUESTION [NOTE]]: the page of one reading, 時間取卦 at
// 2023-04-05 23:07:09, written by WritePdfCommand to FILE ("-" for standard
// output) from a program with no Qt application of its own, as the command
// line is; exits with its status. For the tests and for scripts/screenshot.

#include <iostream>

#include "common/utf8.h"
#include "print/pdf_command.h"
#include "session/headless_reading.h"
#include "support/moments.h"

int main(int argc, char* argv[]) {
  using namespace qelvora;
  using namespace std::chrono;
  if (argc < 2 || argc > 4) {
    std::cerr << "usage: reading_pdf FILE [QUESTION [NOTE]]\n";
    return 2;
  }
  Result<HeadlessReading, Stop> reading = RunReading({testing_support::ChinaClock(2023y / April / 5, 23, 7, 9), std::nullopt});
  if (!reading) return 1;
  if (argc > 2) reading->sheet.SetQuestion(FromUtf8Lenient(argv[2]));
  PrintedReading page = PrintedReadingOf(reading->sheet, reading->reading);
  if (argc > 3) page.note = FromUtf8Lenient(argv[3]);
  return WritePdfCommand(page, argv[1], std::cout, std::cerr);
}
