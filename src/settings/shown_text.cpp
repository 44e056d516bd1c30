#include "settings/shown_text.h"

#include <cstddef>
#include <optional>

#include "common/utf8.h"

namespace qelvora::settings_internal {
namespace {

// Characters that move the cursor, change the terminal or reorder the text
// around them.
constexpr bool IsShownEscaped(char16_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
         (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

void AppendHex(std::u16string& out, std::u16string_view prefix, unsigned value, int digits,
               std::u16string_view suffix = {}) {
  constexpr char16_t kHex[] = u"0123456789ABCDEF";
  out += prefix;
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kHex[(value >> shift) & 0xF];
  out += suffix;
}

void AppendShown(std::u16string& out, char16_t c) {
  if (!IsShownEscaped(c)) {
    out += c;
    return;
  }
  switch (c) {
    case u'\n': out += u"\\n"; return;
    case u'\r': out += u"\\r"; return;
    case u'\t': out += u"\\t"; return;
    default:
      if (c < 0x80) return AppendHex(out, u"\\x", c, 2);
      return AppendHex(out, u"\\u{", c, 4, u"}");
  }
}

// The length of the UTF-8 character a lead byte begins: 1 to 4, 0 for no lead byte.
std::size_t LengthFromLead(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

std::u16string ShownFromUtf8(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t length = LengthFromLead(static_cast<unsigned char>(bytes[i]));
    const std::optional<std::u16string> character =
        length == 0 || i + length > bytes.size() ? std::nullopt : FromUtf8(bytes.substr(i, length));
    if (!character) {
      AppendHex(out, u"\\x", static_cast<unsigned char>(bytes[i]), 2);
      ++i;
      continue;
    }
    for (const char16_t unit : *character) AppendShown(out, unit);
    i += length;
  }
  return out;
}

}  // namespace qelvora::settings_internal
