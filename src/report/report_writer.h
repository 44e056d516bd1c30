#pragma once

// The report room: the report's lines, a pure function of the worksheet
// (report_lines.h); its Big5 bytes (big5.h, from a built-in table); the
// report as a file, here, written through the one safe writer of src/files;
// and 檔案 itself (save_report.h). The window and the command line share it
// all, so both write the same bytes and refuse with the same messages.

#include <filesystem>
#include <string>
#include <string_view>

#include "common/result.h"
#include "worksheet/worksheet.h"

namespace qelvora {

inline constexpr std::u16string_view kCannotSave = u"無法存檔:";
inline constexpr std::u16string_view kNotInBig5 = u"無法以 Big5 存檔";
inline constexpr std::u16string_view kFolderMustBeWritable = u"存檔的資料夾必須可寫入:";

// The report of the worksheet in Big5, CR LF after every line. Stops when the
// question, or a field the report copies, holds a character Big5 cannot
// represent, naming it and the first such character:
// 「本卦」中的「é」(U+00E9) 無法以 Big5 存檔
Result<std::string, Stop> EncodeReport(const Worksheet& sheet);

// Writes bytes to path whole, as files/safe_file.h writes a file: an existing
// file is replaced only by the whole report, a device or FIFO is written in
// place, and a directory, a socket or a dangling link is refused. Stops with
// "無法存檔: <path>", a line break and the reason; when the file beside the
// target cannot be made for want of permission, a second line says the
// folder must be writable.
Outcome WriteReportFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace qelvora
