// journal_helper FILE COUNT TAG: records COUNT readings (0: until killed)
// with the questions "TAG 1", "TAG 2" ..., and writes the uid of each to
// standard output, one a line, as soon as Record has confirmed it.
// Exits 1 with the message on standard error when a recording fails.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "journal/journal.h"
#include "journal/text_codec.h"

int main(int argc, char** argv) {
  using namespace qelvora;
  if (argc != 4) {
    std::fputs("usage: journal_helper FILE COUNT TAG\n", stderr);
    return 2;
  }
  auto journal = Journal::Open(argv[1]);
  if (!journal) {
    std::fprintf(stderr, "%s\n", Utf8FromUtf16(journal.error().message).c_str());
    return 1;
  }
  const long count = std::strtol(argv[2], nullptr, 10);
  for (long n = 1; count == 0 || n <= count; ++n) {
    NewReading reading;
    reading.question = Utf16FromUtf8(std::string(argv[3]) + " " + std::to_string(n));
    reading.fields[IndexOf(Field::Text20)] = u"乾為天";
    reading.summary = u"乾為天 → 天風姤";
    reading.recorded_at = std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
    reading.recorded_local = u"2024-03-05 14:07:09";
    auto recorded = journal->Record(reading);
    if (!recorded) {
      std::fprintf(stderr, "%s\n", Utf8FromUtf16(recorded.error().message).c_str());
      return 1;
    }
    std::printf("%s\n", recorded->row.uid.c_str());
    std::fflush(stdout);
  }
  return 0;
}
