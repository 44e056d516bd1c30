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

// Whether bytes are UTF-8 throughout, as FromUtf8 would take them.
bool IsUtf8(std::string_view bytes);

// Whether a character would act on a terminal or reorder the text around it
// rather than show: a C0 or C1 control, DEL, a line or paragraph separator,
// a bidirectional mark, embedding, override or isolate.
bool ActsOnTerminal(char32_t c);

// Text for showing in one line of a terminal or a message, where what it
// holds must not act: control characters as \n, \r, \t or \x1B, C1 controls,
// line separators and bidirectional controls as \u{202E}, a lone surrogate
// as \u{D800}. ShownFromUtf8 shows a byte outside any UTF-8 character as \xFF,
// so a file name that is not UTF-8 stays recognisable.
std::u16string Shown(std::u16string_view text);
std::u16string ShownFromUtf8(std::string_view bytes);

}  // namespace qelvora
