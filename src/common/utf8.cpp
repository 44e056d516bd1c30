#include "common/utf8.h"

#include <cstddef>

namespace qelvora {
namespace {

constexpr bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
constexpr bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Up to four bytes of one character at out; their count.
std::size_t EncodeCodePoint(char* out, char32_t c) {
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | c >> 6);
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<char>(0xE0 | c >> 12);
    out[1] = static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | c >> 18);
  out[1] = static_cast<char>(0x80 | (c >> 12 & 0x3F));
  out[2] = static_cast<char>(0x80 | (c >> 6 & 0x3F));
  out[3] = static_cast<char>(0x80 | (c & 0x3F));
  return 4;
}

}  // namespace

// Encoded a stretch at a time into a buffer of its own and appended whole: a
// batch of readings turns thousands of texts a second into UTF-8.
void AppendUtf8(std::string& out, std::u16string_view text) {
  char buffer[256];
  std::size_t used = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
      c = 0xFFFD;
    }
    if (used + 4 > sizeof buffer) {
      out.append(buffer, used);
      used = 0;
    }
    used += EncodeCodePoint(buffer + used, c);
  }
  out.append(buffer, used);
}

std::string ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size() * 3);
  AppendUtf8(out, text);
  return out;
}

namespace {

// The character whose UTF-8 form begins at bytes[i] and its length in bytes;
// length 0 when the byte there begins none (a stray or missing continuation
// byte, an overlong form, a surrogate, beyond U+10FFFF).
struct Decoded {
  char32_t c;
  std::size_t length;
};
Decoded DecodeAt(std::string_view bytes, std::size_t i) {
  const unsigned char lead = static_cast<unsigned char>(bytes[i]);
  const std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
                             : lead >= 0xF0 && lead < 0xF5                  ? 4
                                                                            : 0;
  char32_t c = length == 1 ? lead : lead & (0x7F >> length);
  bool valid = length > 0 && i + length <= bytes.size();
  for (std::size_t k = 1; valid && k < length; ++k) {
    const unsigned char next = static_cast<unsigned char>(bytes[i + k]);
    valid = (next & 0xC0) == 0x80;
    c = c << 6 | (next & 0x3F);
  }
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (!valid || c < kSmallest[length] || c > 0x10FFFF || IsHighSurrogate(c) || IsLowSurrogate(c)) return {0, 0};
  return {c, length};
}

void AppendUtf16(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out += static_cast<char16_t>(c);
  } else {
    out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
    out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
  }
}

// The UTF-16 form of bytes, U+FFFD for each byte outside a UTF-8 character;
// whether every byte was inside one.
bool Decode(std::string_view bytes, std::u16string& out) {
  bool whole = true;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      out += static_cast<char16_t>(bytes[i++]);
      continue;
    }
    const Decoded decoded = DecodeAt(bytes, i);
    if (decoded.length == 0) {
      out += u'\uFFFD';
      whole = false;
      ++i;
      continue;
    }
    AppendUtf16(out, decoded.c);
    i += decoded.length;
  }
  return whole;
}

void AppendHex(std::u16string& out, std::u16string_view prefix, char32_t value, int digits,
               std::u16string_view suffix = {}) {
  constexpr char16_t kHex[] = u"0123456789ABCDEF";
  out += prefix;
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kHex[(value >> shift) & 0xF];
  out += suffix;
}

void AppendShown(std::u16string& out, char32_t c) {
  if (!ActsOnTerminal(c)) return AppendUtf16(out, c);
  switch (c) {
    case U'\n': out += u"\\n"; return;
    case U'\r': out += u"\\r"; return;
    case U'\t': out += u"\\t"; return;
    default:
      if (c < 0x80) return AppendHex(out, u"\\x", c, 2);
      return AppendHex(out, u"\\u{", c, 4, u"}");
  }
}

}  // namespace

bool ActsOnTerminal(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
         (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

std::u16string ShownFromUtf8(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const Decoded decoded = DecodeAt(bytes, i);
    if (decoded.length == 0) {
      AppendHex(out, u"\\x", static_cast<unsigned char>(bytes[i]), 2);
      ++i;
      continue;
    }
    AppendShown(out, decoded.c);
    i += decoded.length;
  }
  return out;
}

std::u16string Shown(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
      AppendHex(out, u"\\u{", c, 4, u"}");  // a lone surrogate, which no terminal shows
      continue;
    }
    AppendShown(out, c);
  }
  return out;
}

bool IsUtf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    const std::size_t length = DecodeAt(bytes, i).length;
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::optional<std::u16string> FromUtf8(std::string_view bytes) {
  std::u16string out;
  if (!Decode(bytes, out)) return std::nullopt;
  return out;
}

std::u16string FromUtf8Lenient(std::string_view bytes) {
  std::u16string out;
  Decode(bytes, out);
  return out;
}

}  // namespace qelvora
