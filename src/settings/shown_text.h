#pragma once

// Text from the settings file as a message shows it, in one line where what
// it holds cannot act on a terminal: the C0 and C1 controls and DEL as \n,
// \r, \t or \x1B, the line separators and the bidirectional controls as
// \u{202E}; a byte outside any UTF-8 character as \xFF.

#include <string>
#include <string_view>

namespace qelvora::settings_internal {

std::u16string ShownFromUtf8(std::string_view bytes);

}  // namespace qelvora::settings_internal
