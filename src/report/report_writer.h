#pragma once

// The report as a file: its Big5 bytes and their safe writing. Shared by the
// window's 檔案 and the command line, so both write the same bytes and refuse
// with the same messages.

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
