// pdf_command_probe FILE [QUESTION]: the reading of 2023-04-05 23:07:09 by
// 時間取卦, its page written by WritePdfCommand to FILE ("-" for standard
// output); exits with its status.

#include <cstring>
#include <iostream>

#include "cli/headless_reading.h"
#include "common/utf8.h"
#include "print/pdf_command.h"

int main(int argc, char* argv[]) {
  using namespace qelvora;
  using namespace std::chrono;
  if (argc < 2) return 2;
  Result<HeadlessReading, Stop> reading = RunReading({ClockReading{2023y / April / 5, 23, 7, 9}, std::nullopt});
  if (!reading) return 3;
  if (argc > 2) reading->sheet.SetQuestion(FromUtf8Lenient(argv[2]));
  return WritePdfCommand(PrintedReadingOf(reading->sheet, reading->reading), argv[1], std::cout, std::cerr);
}
