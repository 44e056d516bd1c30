#pragma once

// The journal's messages. A message about a file names it between 「」 where
// the constant ends or begins with one.

#include <string_view>

namespace qelvora {

// Before the file's path, then after it.
inline constexpr std::u16string_view kJournalFileOpen = u"占例簿「";
inline constexpr std::u16string_view kNotAJournalClose = u"」不是占例簿檔案，檔案未作任何更動。";
inline constexpr std::u16string_view kDamagedClose = u"」已損毀，檔案未作任何更動。";
inline constexpr std::u16string_view kNewerVersionClose = u"」由較新版本的程式寫成，無法開啟，檔案未作任何更動。";
inline constexpr std::u16string_view kReadOnlyClose = u"」無法寫入：檔案或資料夾唯讀，或沒有權限。";
inline constexpr std::u16string_view kIoClose = u"」讀寫失敗：";

inline constexpr std::u16string_view kDiskFull = u"磁碟空間不足，占例簿未作任何更動。";
inline constexpr std::u16string_view kBusy = u"占例簿正由其他程式使用中，請稍後再試。";
inline constexpr std::u16string_view kNoSuchReading = u"查無此占例：";  // then the id
inline constexpr std::u16string_view kAnalysisIsNoJson = u"占例的分析不是有效的 JSON 文字，未記入。";
inline constexpr std::u16string_view kNoJournalPlace = u"找不到存放占例簿的資料夾：請設定 QELVORA_JOURNAL 或 HOME。";
inline constexpr std::u16string_view kExportWriteFailed = u"匯出失敗：無法寫入。";
inline constexpr std::u16string_view kImportReadFailed = u"匯入失敗：無法讀取。";

// An import line that is no reading: kLineOpen, its number, kLineIsNoReading, the reason, kLineClose.
inline constexpr std::u16string_view kLineOpen = u"第 ";
inline constexpr std::u16string_view kLineIsNoReading = u" 行不是占例：";
inline constexpr std::u16string_view kLineClose = u"。";
inline constexpr std::u16string_view kNotAJsonObject = u"不是 JSON 物件";
inline constexpr std::u16string_view kBadUid = u"uid 須為 32 位十六進位數字";
inline constexpr std::u16string_view kBadRecordedAt = u"recorded_at 須為 UTC 時刻，如 2024-03-05T06:07:09.123Z";
inline constexpr std::u16string_view kNotAText = u"須為文字：";  // then the member's name
inline constexpr std::u16string_view kUnknownField = u"欄位名稱不明：";  // then the name

inline constexpr std::u16string_view kSummaryArrow = u" → ";  // between 本卦 and 變卦

}  // namespace qelvora
