#include "report/save_report.h"

#include <string>

#include "files/safe_file.h"
#include "report/report_writer.h"

namespace qelvora {

void SaveReport(Worksheet& sheet) {
  // The fields are read before the dialog: it is modal, so nothing changes them meanwhile,
  // and a report that cannot be saved is refused before the user picks a file for it.
  const Result<std::string, Stop> report = EncodeReport(sheet);
  if (!report) {
    sheet.ShowMessage(report.error().message);
    return;
  }
  const std::u16string path = sheet.AskSavePath();
  if (path.empty()) return;
  if (const Outcome stop = WriteReportFile(PathOfText(path), *report)) {
    sheet.ShowMessage(stop->message);
  }
}

}  // namespace qelvora
