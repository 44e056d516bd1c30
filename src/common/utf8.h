#pragma once

#include <string>
#include <string_view>

namespace qelvora {

// The UTF-8 form of a UTF-16 text. A surrogate without its partner, which no
// character is, becomes U+FFFD.
std::string ToUtf8(std::u16string_view text);

}  // namespace qelvora
