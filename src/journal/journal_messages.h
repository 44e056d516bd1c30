#pragma once

// The journal's messages, each once, for the library, the window and the
// command line alike. A message about a file names it between 「」 where the
// constant ends or begins with one.

#include <cstdint>
#include <string>
#include <string_view>

namespace qelvora {

struct ImportSummary;

// Before the file's path, then after it.
inline constexpr std::u16string_view kJournalFileOpen = u"占例簿「";
inline constexpr std::u16string_view kNotAJournalClose = u"」不是占例簿檔案，檔案未作任何更動。";
inline constexpr std::u16string_view kDamagedClose = u"」已損毀，檔案未作任何更動。";
inline constexpr std::u16string_view kNewerVersionClose = u"」由較新版本的程式寫成，無法開啟，檔案未作任何更動。";
inline constexpr std::u16string_view kReadOnlyClose = u"」無法寫入：檔案或資料夾唯讀，或沒有權限。";
inline constexpr std::u16string_view kMovedClose = u"」已被刪除或移走，未寫入任何資料。";
inline constexpr std::u16string_view kReplacedClose = u"」已被另一個檔案取代，未寫入任何資料。";
inline constexpr std::u16string_view kIoClose = u"」讀寫失敗：";
inline constexpr std::u16string_view kOlderReadOnlyClose = u"」由較舊版本的程式寫成，須先更新才能讀取，但檔案唯讀。";
// Lines that tell of an opening: the mode narrowed, a file only to be read.
inline constexpr std::u16string_view kModeNarrowedClose = u"」原本他人也可讀取，已改為只有擁有者可讀寫。";
inline constexpr std::u16string_view kOpenedReadOnlyClose = u"」唯讀：可以查看與匯出，但不能記入或修改。";

inline constexpr std::u16string_view kDiskFullClose = u"」所在的磁碟已滿，占例簿未作任何更動。";
inline constexpr std::u16string_view kBusyClose = u"」正由其他程式使用中，請稍後再試。";
inline constexpr std::u16string_view kNoSuchReading = u"查無此占例：";  // then the id
inline constexpr std::u16string_view kReadingGone = u"此占例已不存在";
inline constexpr std::u16string_view kAnalysisIsNoJson = u"占例的分析不是有效的 JSON 文字，未記入。";
inline constexpr std::u16string_view kNoJournalPlace = u"找不到存放占例簿的資料夾：請設定 QELVORA_JOURNAL 或 HOME。";
inline constexpr std::u16string_view kExportWriteFailed = u"匯出失敗：無法寫入。";
// Before the export file's path, then after it, then the system's reason.
inline constexpr std::u16string_view kExportFileOpen = u"匯出失敗：無法寫入「";
inline constexpr std::u16string_view kExportFileClose = u"」：";
inline constexpr std::u16string_view kImportReadFailed = u"匯入失敗：無法讀取，未匯入任何占例。";

// An import line that is no reading: kLineOpen, its number, kLineIsNoReading, the reason, kLineClose.
inline constexpr std::u16string_view kLineOpen = u"第 ";
inline constexpr std::u16string_view kLineIsNoReading = u" 行不是占例：";
inline constexpr std::u16string_view kLineClose = u"。";
inline constexpr std::u16string_view kNotAJsonObject = u"不是 JSON 物件";
inline constexpr std::u16string_view kTooDeep = u"JSON 巢狀超過 64 層";
inline constexpr std::u16string_view kBadUid = u"uid 須為 32 位十六進位數字";
inline constexpr std::u16string_view kBadRecordedAt = u"recorded_at 須為 UTC 時刻，如 2024-03-05T06:07:09.123Z";
inline constexpr std::u16string_view kBadEditedAt = u"edited_at 須為 UTC 時刻，如 2024-03-05T06:07:09.123Z";
inline constexpr std::u16string_view kNotAText = u"須為文字：";  // then the member's name
inline constexpr std::u16string_view kUnknownField = u"欄位名稱不明：";  // then the name
inline constexpr std::u16string_view kSummaryDisagrees = u"summary 與欄位所示的卦不符";
inline constexpr std::u16string_view kAnalysisNotItsOwn = u"analysis 不是此占例欄位的分析";
// A line whose uid is a reading of the journal with other fields: kLineOpen, its number, this.
inline constexpr std::u16string_view kLineDiffersClose = u" 行的 uid 已有占例，但欄位不同，未匯入。";

inline constexpr std::u16string_view kSummaryArrow = u" → ";  // between 本卦 and 變卦

// What an import and an export did: kImportedOpen, how many were added,
// kImportedPresent, how many were there already, then kImportedMerged and how
// many it merged when it merged any, kImportedClose.
inline constexpr std::u16string_view kImportedOpen = u"已匯入 ";
inline constexpr std::u16string_view kImportedPresent = u" 則占例，已有而略過 ";
inline constexpr std::u16string_view kImportedMerged = u" 則，合併較新的應驗或規則 ";
inline constexpr std::u16string_view kImportedClose = u" 則。";
inline constexpr std::u16string_view kRecordedOpen = u"已記入占例簿，編號 ";  // then the reading's id
inline constexpr std::u16string_view kExportedOpen = u"已匯出 ";
inline constexpr std::u16string_view kExportedClose = u" 則占例。";

// "已匯入 3 則占例，已有而略過 2 則。", with "合併較新的應驗 1 則" before the end when any was merged.
std::u16string ImportedText(const ImportSummary& summary);
// "已匯出 5 則占例。"
std::u16string ExportedText(std::int64_t written);
// "已記入占例簿，編號 12"
std::u16string RecordedText(std::int64_t id);

}  // namespace qelvora
