#pragma once

// The worksheet's UTF-16 texts to and from the UTF-8 of files, terminals and
// the command line.

#include <optional>
#include <string>
#include <string_view>

namespace qelvora {

// The UTF-8 form of text; a surrogate without its pair becomes U+FFFD.
std::string ToUtf8(std::u16string_view text);
void AppendUtf8(std::string& out, std::u16string_view text);

// The UTF-16 form of UTF-8 bytes; none when they are not UTF-8 (a stray or
// missing continuation byte, an overlong form, a surrogate, beyond U+10FFFF).
std::optional<std::u16string> FromUtf8(std::string_view bytes);
// The same, with U+FFFD for each byte that does not belong to a UTF-8 character.
std::u16string FromUtf8Lenient(std::string_view bytes);

}  // namespace qelvora
