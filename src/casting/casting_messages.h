#pragma once

// The fixed texts of the casts: their messages, the name labels and the two
// line texts the line boxes show.

#include <string>
#include <string_view>

#include "common/utf8.h"

namespace qelvora {

inline constexpr std::u16string_view kCheckTrigramNumbers = u"請檢查下/上卦數";
inline constexpr std::u16string_view kPleaseCheckInputTime = u"Please Check Input Time";

// The refusals of the casts by method, the input they refuse set in 「」.
inline constexpr std::u16string_view kNoStrokeData = u"沒有筆畫資料";        // 「…」沒有筆畫資料
inline constexpr std::u16string_view kNotACastNumber = u"不是起卦之數";      // 「…」不是起卦之數
inline constexpr std::u16string_view kNotATrigram = u"不是卦名、先天數或方位";  // 「…」不是卦名、先天數或方位
inline constexpr std::u16string_view kTooFewCharacters = u"字占至少要有兩個字";
inline constexpr std::u16string_view kCountsDoNotMatchCharacters = u"筆畫數與字數不符";

// 「input」 followed by the refusal, the input shown escaped: the message
// stands on a terminal too, where a control character in it would act.
inline std::u16string Refusal(std::u16string_view input, std::u16string_view refusal) {
  std::u16string message = u"「";
  message.append(Shown(input)).append(u"」").append(refusal);
  return message;
}

inline constexpr std::u16string_view kPrimaryLabel = u"本卦:";  // before the primary hexagram's name
inline constexpr std::u16string_view kChangedLabel = u"變卦:";  // before the changed hexagram's name

inline constexpr std::u16string_view kYangLine = u"■■■";
inline constexpr std::u16string_view kYinLine = u"■．■";
// Black squares and a fullwidth full stop, which look alike in other forms.
static_assert(kYangLine == u"\u25A0\u25A0\u25A0" && kYinLine == u"\u25A0\uFF0E\u25A0");

}  // namespace qelvora
