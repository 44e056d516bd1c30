#pragma once

// The settings file's messages. Each names the file between 「」: kFileOpen,
// the path, then one of the closing parts.

#include <cstddef>
#include <string_view>

namespace qelvora::settings_messages {

inline constexpr std::u16string_view kFileOpen = u"設定檔「";

// The file is not used: kFileOpen, path, kCannotRead, the reason, kDefaultsUsed, the line of the defaults.
inline constexpr std::u16string_view kCannotRead = u"」無法讀取：";
inline constexpr std::u16string_view kDefaultsUsed = u"。改用預設的規則，";
inline constexpr std::u16string_view kNotARegularFile = u"不是一般檔案";
inline constexpr std::u16string_view kTooLarge = u"檔案過大，設定檔至多 64 KiB";

// The first line that stops the file from being read: kLineOpen, its number, then
// kNotUtf8; or kNotAnEntry and the line (its first kLineShown characters, then kCut);
// or kGivenAgain, the key, kGivenFirstOn, the number of the line that gave it, kGivenFirstClose.
inline constexpr std::u16string_view kLineOpen = u"第 ";
inline constexpr std::u16string_view kNotUtf8 = u" 行不是 UTF-8 文字";
inline constexpr std::u16string_view kNotAnEntry = u" 行不是「項目 = 值」：";
inline constexpr std::size_t kLineShown = 40;
inline constexpr std::u16string_view kCut = u"…";
inline constexpr std::u16string_view kGivenAgain = u" 行再次設定「";
inline constexpr std::u16string_view kGivenFirstOn = u"」；第 ";
inline constexpr std::u16string_view kGivenFirstClose = u" 行已設定";

// A key that is no rule: kFileOpen, path, kKeyOpen, the key, kIsNoSetting.
inline constexpr std::u16string_view kKeyOpen = u"」中的「";
inline constexpr std::u16string_view kIsNoSetting = u"」不是設定項目，未使用，存檔時保留。";

// A value its rule refuses: kFileOpen, path, kValueProblem, the problem, kDefaultKept, the default.
inline constexpr std::u16string_view kValueProblem = u"」：";
inline constexpr std::u16string_view kDefaultKept = u"。此項改用預設：";
inline constexpr std::u16string_view kNoDefault = u"不設";

// Writing over a file that cannot be read: kFileOpen, path, kNotWritten, the reason.
inline constexpr std::u16string_view kNotWritten = u"」無法讀取，設定未存，檔案未作任何更動；請修正或移除該檔案：";
// Rules holding a value their rule refuses: kFileOpen, path, kRuleNotWritten, the problem.
inline constexpr std::u16string_view kRuleNotWritten = u"」：設定未存，檔案未作任何更動：";
inline constexpr std::u16string_view kCannotMakeFolder = u"」的資料夾無法建立：";

}  // namespace qelvora::settings_messages
