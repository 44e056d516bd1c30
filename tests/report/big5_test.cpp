#include "report/big5.h"

#include <gtest/gtest.h>
#include <unicode/ucnv.h>

#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "report/big5_table.h"

namespace qelvora {
namespace {

// Leaves the converter's error in place, so that every character without a
// Big5 form stops the conversion, the default-ignorable ones too (ICU's own
// stop callback lets those pass as nothing; Qt's encoder counted them as errors).
void RefuseEveryUnmapped(const void*, UConverterFromUnicodeArgs*, const UChar*, int32_t, UChar32,
                         UConverterCallbackReason, UErrorCode*) {}

// ICU's "Big5" converter, the one Qt opens for that name.
class IcuBig5 {
 public:
  IcuBig5() {
    UErrorCode status = U_ZERO_ERROR;
    converter_.reset(ucnv_open("Big5", &status));
    ucnv_setFromUCallBack(converter_.get(), RefuseEveryUnmapped, nullptr, nullptr, nullptr, &status);
    EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
  }
  // The bytes of the whole text, or none when a character has no Big5 form.
  std::optional<std::string> Encode(std::u16string_view text) const {
    ucnv_resetFromUnicode(converter_.get());
    std::string bytes(text.size() * 2 + 8, '\0');
    const UChar* from = text.data();
    char* to = bytes.data();
    UErrorCode error = U_ZERO_ERROR;
    ucnv_fromUnicode(converter_.get(), &to, bytes.data() + bytes.size(), &from, text.data() + text.size(), nullptr,
                     true, &error);
    if (U_FAILURE(error)) return std::nullopt;
    bytes.resize(to - bytes.data());
    return bytes;
  }

 private:
  struct Close {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
  };
  std::unique_ptr<UConverter, Close> converter_;
};

TEST(Big5Test, EveryCharacterOfTheBasicPlaneEncodesAsIcuDoes) {
  const IcuBig5 icu;
  int mapped = 0;
  for (char32_t code = 0; code <= 0xFFFF; ++code) {
    if (code >= 0xD800 && code <= 0xDFFF) continue;
    const char16_t unit = static_cast<char16_t>(code);
    const std::u16string_view text(&unit, 1);
    const std::optional<std::string> expected = icu.Encode(text);
    ASSERT_EQ(ToBig5(text), expected) << std::hex << "U+" << static_cast<unsigned>(code);
    mapped += expected.has_value();
  }
  EXPECT_EQ(mapped, static_cast<int>(kBig5Table.size()));
}

TEST(Big5Test, NoCharacterBeyondTheBasicPlaneHasABig5Form) {
  const IcuBig5 icu;
  for (char32_t code = 0x10000; code <= 0x10FFFF; ++code) {
    const char16_t pair[] = {static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)),
                             static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF))};
    const std::u16string_view text(pair, 2);
    ASSERT_FALSE(icu.Encode(text)) << std::hex << "U+" << static_cast<unsigned>(code);
    ASSERT_FALSE(ToBig5(text)) << std::hex << "U+" << static_cast<unsigned>(code);
  }
}

TEST(Big5Test, SurrogatesWithoutTheirPairAreRefused) {
  struct Case {
    std::u16string_view text;
    std::size_t first_refused;
  };
  const Case cases[] = {
      {u"2007\xD83D", 4},           // a high surrogate at the end, which an encoder could hold back for its pair
      {u"\xD83D" u"2007", 0},       // a high surrogate before a character that is none
      {u"本\xDE00", 1},             // a low surrogate alone
      {u"卦\xDE00\xD83D", 1},       // the two in the wrong order
      {u"卦\xD83D\xDE00", 1},       // a whole pair, beyond the basic plane
  };
  const IcuBig5 icu;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(c.text)));
    EXPECT_FALSE(icu.Encode(c.text));
    EXPECT_FALSE(ToBig5(c.text));
    EXPECT_EQ(FirstPositionNotInBig5(c.text), c.first_refused);
  }
}

// Big5 keeps no state between characters, so a text's bytes are its
// characters' bytes one after the other: checked on long random texts.
TEST(Big5Test, TextsEncodeAsIcuEncodesThemWhole) {
  const IcuBig5 icu;
  std::mt19937 random(20070503);
  std::uniform_int_distribution<std::size_t> pick(0, kBig5Table.size() - 1);
  for (int round = 0; round < 200; ++round) {
    std::u16string text;
    for (int i = 0; i < 300; ++i) text += kBig5Table[pick(random)].unicode;
    const std::optional<std::string> bytes = ToBig5(text);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes, icu.Encode(text));
    EXPECT_EQ(FirstPositionNotInBig5(text), std::nullopt);
  }
}

}  // namespace
}  // namespace qelvora
