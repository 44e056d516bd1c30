#pragma once

// UTF-16, the worksheet's texts, to and from UTF-8, what SQLite, JSON and CSV hold.

#include <string>
#include <string_view>

namespace qelvora {

// A lone surrogate becomes U+FFFD.
std::string Utf8FromUtf16(std::u16string_view text);
// Each byte that starts no valid UTF-8 sequence becomes U+FFFD.
std::u16string Utf16FromUtf8(std::string_view text);

}  // namespace qelvora
