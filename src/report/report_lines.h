#pragma once

// The report of a reading: the lines the menu entry 檔案 saves, as a pure
// function of the worksheet. Encoding and line ends belong to the writer.

#include <string>
#include <string_view>
#include <vector>

#include "worksheet/worksheet.h"

namespace qelvora {

inline constexpr std::u16string_view kQuestionLabel = u"占問事項:";
inline constexpr std::u16string_view kChosenLowerLabel = u"心易下卦數:";
inline constexpr std::u16string_view kChosenUpperLabel = u"心易上卦數:";
inline constexpr std::u16string_view kDateLowerLabel = u"年月日時為下卦數:";
inline constexpr std::u16string_view kDateUpperLabel = u"年月日為上卦數:";
inline constexpr std::u16string_view kMethodLabel = u"起卦方法:";        // a cast by method: its name
inline constexpr std::u16string_view kMethodInputsLabel = u"起卦所據:";  // and its inputs
inline constexpr std::u16string_view kLowerNumberLabel = u"下卦數:";
inline constexpr std::u16string_view kUpperNumberLabel = u"上卦數:";
inline constexpr std::u16string_view kCastTimeLabel = u"占算時間:";
inline constexpr std::u16string_view kLunarDateLabel = u"轉換陰曆:";
inline constexpr std::u16string_view kPillarsLabel = u"轉換干支:";
inline constexpr std::u16string_view kVoidLabel = u"空____亡:";
inline constexpr std::u16string_view kDashLine = u"----------------------------";
static_assert(kVoidLabel.size() == 7);
static_assert(kDashLine.size() == 28 && kDashLine.find_first_not_of(u'-') == std::u16string_view::npos);

// The lines of the report, without line ends: 21, or 23 after a worksheet
// cast, when the two lines of the trigram numbers follow the first; 25 after
// a cast by method, when its name and inputs (a text's counts in brackets
// after it: "起卦所據:西林寺 (7 8 6)") come before them. The first line is
// 占問事項: and the worksheet's question, whose line breaks are written as
// blanks so that it stays one line. Field texts are copied exactly as they
// stand, blanks included.
std::vector<std::u16string> ReportLines(const Worksheet& sheet);

// The inputs of the last cast by method as its row writes them, a text's
// counts after it in brackets: "3 5 8", "西林寺 (6 8 9)".
std::u16string MethodInputsOf(const Variables& vars);

// The fields whose texts ReportLines copies, in the order it writes them:
// Combo1(0) and Combo1(1) only after a cast. A cast by method's inputs are
// no field's.
std::vector<Field> ReportFields(const Worksheet& sheet);

}  // namespace qelvora
