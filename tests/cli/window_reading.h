#pragma once

// What qelvora-cli must agree with: the reading clicked through as the window
// runs it (support/window_clicks.h), and the report 檔案 saves of it.

#include <string>

#include "report/save_report.h"
#include "run_program.h"
#include "support/window_clicks.h"

namespace qelvora::testing_support {

// The bytes 檔案 saves for the worksheet, into a file of the scratch folder.
inline std::string WindowReportBytes(MemoryWorksheet& sheet, const TempFolder& scratch) {
  const std::filesystem::path file = scratch / "window-report.txt";
  sheet.SetSavePath(file.u16string());
  SaveReport(sheet);
  return FileBytes(file);
}

}  // namespace qelvora::testing_support
