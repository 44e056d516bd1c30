#pragma once

// 流派對照 and 邊界 in words, one line each, for the command line's text, the
// companion window and its copy:
//   子時 次日：四柱 甲辰 丙寅 己巳 甲子 · 本卦 山水蒙 · 體 艮土 死
//   月令 陰曆：無影響
//   近申時交界：2024-03-05 15:00:00 +08:00，10 分鐘後；另一側 四柱 … · 本卦 … · 變卦 … · 起卦數 …

#include <string>
#include <string_view>

#include "session/comparison.h"

namespace qelvora {

inline constexpr std::u16string_view kSchoolsTitle = u"流派對照";
inline constexpr std::u16string_view kBoundariesTitle = u"邊界";
inline constexpr std::u16string_view kNoEffect = u"無影響";
inline constexpr std::u16string_view kNearOpen = u"近";
inline constexpr std::u16string_view kNearClose = u"交界";
inline constexpr std::u16string_view kOtherSide = u"另一側";
inline constexpr std::u16string_view kMinutesAfter = u" 分鐘後";
inline constexpr std::u16string_view kMinutesBefore = u" 分鐘前";
inline constexpr std::u16string_view kAtTheMoment = u"此刻";
inline constexpr std::u16string_view kLowerBox = u"下 ";
inline constexpr std::u16string_view kUpperBox = u"上 ";

// "子時 次日": the rule's label and the choice's brief.
std::u16string SchoolName(const OtherSchool& school);
// What the choice changes, the parts joined by " · "; 無影響; or why it cannot be read.
std::u16string SchoolChanges(const OtherSchool& school);
// SchoolName：SchoolChanges
std::u16string SchoolLine(const OtherSchool& school);

// 近申時交界
std::u16string BoundaryName(const Boundary& boundary);
// "2024-03-05 15:00:00 +08:00，10 分鐘後"
std::u16string BoundaryWhen(const Boundary& boundary);
// 另一側 四柱 … · 本卦 … · 變卦 … · 起卦數 …
std::u16string OtherSideText(const Boundary& boundary);
// BoundaryName：BoundaryWhen；OtherSideText
std::u16string BoundaryLine(const Boundary& boundary);

// The text form's lines of a comparison, each ended by a line feed:
// 流派對照：SchoolLine for every school, then 邊界：BoundaryLine for every boundary.
std::u16string ComparisonLines(const Comparison& comparison);

// One part of a reading in words: "四柱 甲辰 丙寅 己巳 甲子", "體 艮土 死".
std::u16string PartText(ReadingPart part, const ReadingFacts& facts);

}  // namespace qelvora
