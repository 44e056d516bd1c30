#pragma once

// The fixed texts of the two casts: their messages, the name labels and the
// two line texts the line boxes show.

#include <string_view>

namespace qelvora {

inline constexpr std::u16string_view kCheckTrigramNumbers = u"請檢查下/上卦數";
inline constexpr std::u16string_view kPleaseCheckInputTime = u"Please Check Input Time";

inline constexpr std::u16string_view kPrimaryLabel = u"本卦:";  // before the primary hexagram's name
inline constexpr std::u16string_view kChangedLabel = u"變卦:";  // before the changed hexagram's name

inline constexpr std::u16string_view kYangLine = u"■■■";
inline constexpr std::u16string_view kYinLine = u"■．■";
// Black squares and a fullwidth full stop, which look alike in other forms.
static_assert(kYangLine == u"\u25A0\u25A0\u25A0" && kYinLine == u"\u25A0\uFF0E\u25A0");

}  // namespace qelvora
