#pragma once

#include "worksheet/worksheet.h"

namespace qelvora {

// 檔案: saves the reading as a Big5 text report, CR LF after every line, at
// the path the save dialog returns; nothing when the dialog is cancelled.
// An existing file is replaced only once the whole report is on disk. A field
// holding a character Big5 cannot represent, or a file that cannot be written,
// is reported by a message and leaves every file and field as it was.
void SaveReport(Worksheet& sheet);

}  // namespace qelvora
