#pragma once

// The names of a reading's parts, once for every room that shows them: the
// companion window's question and lunar date, the journal window's columns,
// the lines of a recorded reading (each name then a full-width colon), the
// printed page, and the report's refusal that names the question.

#include <string_view>

namespace qelvora {

inline constexpr std::u16string_view kQuestionCaption = u"所問之事";
inline constexpr std::u16string_view kMomentCaption = u"占時";  // the reading's own date and time
inline constexpr std::u16string_view kLunarCaption = u"陰曆";
inline constexpr std::u16string_view kRecordedAtCaption = u"記入時間";
inline constexpr std::u16string_view kNoteCaption = u"應驗";  // what came of the reading

}  // namespace qelvora
