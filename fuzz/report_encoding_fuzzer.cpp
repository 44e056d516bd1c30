// Encodes any text as the report writes it, in Big5, and checks that exactly
// the characters Big5 lacks are refused: a text is refused at its first
// character the table does not hold, lone surrogates and characters beyond the
// basic plane among them; every text accepted decodes through the table back to
// itself; a refused character is named, with its code, in the report's message;
// and, where ICU is built, its Big5 converter accepts, refuses and encodes
// every text alike.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/utf8.h"
#include "report/big5.h"
#include "report/big5_table.h"
#include "report/report_lines.h"
#include "report/report_writer.h"
#include "worksheet/memory_worksheet.h"
#include "worksheet/reading_captions.h"

#ifdef QELVORA_FUZZ_WITH_ICU
#include <unicode/ucnv.h>
#endif

namespace qelvora {
namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "Big5 invariant broken: %s\n", what);
  std::abort();
}
void Require(bool holds, const char* what) {
  if (!holds) Fail(what);
}

constexpr bool IsSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }
constexpr bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The table read backwards: the character of each Big5 code, and which UTF-16
// units it holds at all. A code is one byte (ASCII, 0x80, and 0xFF for U+F8F8)
// or a lead byte and a trail byte; no lead byte is a code of its own, so
// bytes read back one way only.
struct Decoding {
  std::array<char16_t, 0x10000> character{};
  std::array<bool, 0x10000> has_code{};
  std::array<bool, 0x10000> in_table{};
  Decoding() {
    for (const Big5Mapping& mapping : kBig5Table) {
      Require(!has_code[mapping.big5], "no two characters share a Big5 code");
      has_code[mapping.big5] = true;
      character[mapping.big5] = mapping.unicode;
      in_table[mapping.unicode] = true;
    }
    for (const Big5Mapping& mapping : kBig5Table) {
      Require(mapping.big5 < 0x100 || !has_code[mapping.big5 >> 8], "no lead byte is a code of its own");
    }
  }
};
const Decoding& TheDecoding() {
  static const Decoding decoding;
  return decoding;
}

// Big5 bytes as text: a byte that is a code stands alone, any other leads a
// pair. None when a code is not in the table or a pair is cut short.
std::optional<std::u16string> Decode(std::string_view bytes) {
  const Decoding& decoding = TheDecoding();
  std::u16string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    unsigned code = static_cast<unsigned char>(bytes[i]);
    if (!decoding.has_code[code]) {
      if (++i == bytes.size()) return std::nullopt;
      code = code << 8 | static_cast<unsigned char>(bytes[i]);
    }
    if (!decoding.has_code[code]) return std::nullopt;
    text += decoding.character[code];
  }
  return text;
}

// The position of the first unit the table does not hold; a surrogate never is.
std::optional<std::size_t> FirstNotInTable(std::u16string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!TheDecoding().in_table[text[i]]) return i;
  }
  return std::nullopt;
}

#ifdef QELVORA_FUZZ_WITH_ICU
// Leaves the converter's error in place, so that every character without a
// Big5 form stops it, the default-ignorable ones too, as the table counts them.
void RefuseEveryUnmapped(const void*, UConverterFromUnicodeArgs*, const UChar*, int32_t, UChar32,
                         UConverterCallbackReason, UErrorCode*) {}

// ICU's "Big5" converter, from which the table was made.
class IcuBig5 {
 public:
  IcuBig5() {
    UErrorCode status = U_ZERO_ERROR;
    converter_ = ucnv_open("Big5", &status);
    ucnv_setFromUCallBack(converter_, RefuseEveryUnmapped, nullptr, nullptr, nullptr, &status);
    ucnv_setToUCallBack(converter_, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    Require(U_SUCCESS(status), "ICU opens its Big5 converter");
  }
  // The bytes of the whole text; none when a character has no Big5 form.
  std::optional<std::string> Encode(std::u16string_view text) const {
    ucnv_resetFromUnicode(converter_);
    std::string bytes(text.size() * 2 + 8, '\0');
    const UChar* from = text.data();
    char* to = bytes.data();
    UErrorCode error = U_ZERO_ERROR;
    ucnv_fromUnicode(converter_, &to, bytes.data() + bytes.size(), &from, text.data() + text.size(), nullptr, true,
                     &error);
    if (U_FAILURE(error)) return std::nullopt;
    bytes.resize(static_cast<std::size_t>(to - bytes.data()));
    return bytes;
  }
  // The text of Big5 bytes; none when one of them is no Big5.
  std::optional<std::u16string> Decode(std::string_view bytes) const {
    ucnv_resetToUnicode(converter_);
    std::u16string text(bytes.size() + 8, u'\0');
    const char* from = bytes.data();
    UChar* to = text.data();
    UErrorCode error = U_ZERO_ERROR;
    ucnv_toUnicode(converter_, &to, text.data() + text.size(), &from, bytes.data() + bytes.size(), nullptr, true,
                   &error);
    if (U_FAILURE(error)) return std::nullopt;
    text.resize(static_cast<std::size_t>(to - text.data()));
    return text;
  }

 private:
  UConverter* converter_ = nullptr;  // open for the whole run
};

void CheckWithIcu(std::u16string_view text, const std::optional<std::string>& bytes) {
  static const IcuBig5 icu;
  Require(icu.Encode(text) == bytes, "ICU's converter accepts, refuses and encodes each text alike");
  if (bytes) Require(icu.Decode(*bytes) == std::u16string(text), "ICU decodes the bytes back to the text");
}
#else
void CheckWithIcu(std::u16string_view, const std::optional<std::string>&) {}
#endif

// The character at position: a surrogate pair, or one unit.
std::u16string_view CharacterAt(std::u16string_view text, std::size_t position) {
  const bool pair = IsHighSurrogate(text[position]) && position + 1 < text.size() && IsLowSurrogate(text[position + 1]);
  return text.substr(position, pair ? 2 : 1);
}

// 「role」中的「character」(U+code) 無法以 Big5 存檔, a lone surrogate shown as U+FFFD.
std::u16string RefusalNaming(std::u16string_view role, std::u16string_view character) {
  const char32_t code = character.size() == 2
                            ? 0x10000 + ((char32_t{character[0]} - 0xD800) << 10) + (char32_t{character[1]} - 0xDC00)
                            : char32_t{character[0]};
  char hex[16];
  std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(code));
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on a literal + a temporary string.
  std::u16string message(u"「");
  message += role;
  message += u"」中的「";
  // What would act on a terminal, a control or a bidirectional override, is shown escaped.
  message += character.size() == 1 && IsSurrogate(character[0]) ? std::u16string(u"\uFFFD") : Shown(character);
  message += u"」(U+";
  message.append(hex, hex + std::char_traits<char>::length(hex));
  message += u") ";
  message += kNotInBig5;
  return message;
}

void CheckText(std::u16string_view text) {
  const std::optional<std::size_t> refused_at = FirstPositionNotInBig5(text);
  const std::optional<std::string> bytes = ToBig5(text);
  Require(refused_at == FirstNotInTable(text), "a text is refused at its first character the table lacks");
  Require(bytes.has_value() == !refused_at, "a text is encoded exactly when no character of it is refused");
  if (bytes) Require(Decode(*bytes) == std::u16string(text), "an accepted text decodes through the table to itself");
  if (refused_at) {
    const std::u16string_view before = text.substr(0, *refused_at);
    const std::optional<std::string> before_bytes = ToBig5(before);
    Require(before_bytes && Decode(*before_bytes) == std::u16string(before),
            "what comes before the refused character is encoded");
    Require(!ToBig5(CharacterAt(text, *refused_at)), "the refused character alone is refused");
  }
  CheckWithIcu(text, bytes);
}

// The question and one field of the report hold the two parts of the text:
// the report names the first refused character, by the role of its field, or
// its bytes are its lines as the table decodes them.
void CheckReport(std::u16string_view question, Field field, std::u16string_view field_text) {
  MemoryWorksheet sheet;
  sheet.SetQuestion(question);
  sheet.SetText(field, field_text);
  const Result<std::string, Stop> report = EncodeReport(sheet);
  const std::optional<std::size_t> in_question = FirstPositionNotInBig5(question);
  const std::optional<std::size_t> in_field = FirstPositionNotInBig5(field_text);
  if (in_question || in_field) {
    Require(!report, "a report with a character Big5 lacks is refused");
    const std::u16string expected = in_question ? RefusalNaming(kQuestionCaption, CharacterAt(question, *in_question))
                                                : RefusalNaming(InfoOf(field).role, CharacterAt(field_text, *in_field));
    Require(report.error().message == expected, "the refusal names the field and the first refused character");
    return;
  }
  Require(report.has_value(), "a report of characters Big5 has is encoded");
  std::u16string lines;
  for (const std::u16string& line : ReportLines(sheet)) {
    lines += line;
    lines += u"\r\n";
  }
  Require(Decode(*report) == lines, "the report's bytes are its lines, each ended by CR LF");
}

// The text the fuzzer's bytes spell, a character from each three bytes: the
// first picks how the next two make it (the UTF-16 unit itself, lone
// surrogates included; the table's character at that index; or a character
// beyond the basic plane as its surrogate pair).
std::u16string TextOf(const std::uint8_t* data, std::size_t size) {
  std::u16string text;
  for (std::size_t i = 0; i + 3 <= size; i += 3) {
    const unsigned value = data[i + 1] | data[i + 2] << 8;
    switch (data[i] % 3) {
      case 0: text += static_cast<char16_t>(value); break;
      case 1: text += kBig5Table[value % kBig5Table.size()].unicode; break;
      default: {
        const char32_t code = 0x10000 + value * 16 + data[i] % 16;
        text += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
        text += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
      }
    }
  }
  return text;
}

void Run(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return;
  const std::u16string text = TextOf(data + 2, size - 2);
  CheckText(text);
  const MemoryWorksheet blank;
  const std::vector<Field> fields = ReportFields(blank);
  const std::size_t split = data[0] % (text.size() + 1);
  CheckReport(std::u16string_view(text).substr(0, split), fields[data[1] % fields.size()],
              std::u16string_view(text).substr(split));
}

}  // namespace
}  // namespace qelvora

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qelvora::Run(data, size);
  return 0;
}
