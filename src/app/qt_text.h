#pragma once

// The windows include their Qt texts, faces and grey from here; the header
// itself is shared with the printed page, which has no widgets.
#include "qt_text/qt_text.h"

namespace qelvora {

// The tooltip of a result whose inputs have changed since it was computed, in every window.
inline constexpr std::u16string_view kOutOfDateTip = u"輸入已更改，請重新計算";

}  // namespace qelvora
