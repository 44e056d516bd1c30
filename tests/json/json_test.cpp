// The one JSON reader refuses what nests too deep before it builds anything,
// and the one writer gives JSON that reads back as what was written, escaped
// where JSON must and mended where the text was no Unicode.

#include "json/json.h"

#include <gtest/gtest.h>

#include <string>

namespace qelvora {
namespace {

// Nested(2) gives "[[1]]": `depth` counts the arrays, and the scalar inside adds no level. A
// negative depth would wrap to a huge size in the cast.
std::string Nested(int depth, std::string_view inside = "1") {
  return std::string(static_cast<std::size_t>(depth), '[') + std::string(inside) +
         std::string(static_cast<std::size_t>(depth), ']');
}

TEST(JsonReader, NestingLimitAndWhatIsNoJson) {
  struct Case {
    const char* what;
    std::string text;
    std::optional<JsonError> error;  // none: read
  };
  // The mixed case opens 40 arrays and 30 objects and closes none, so it is no valid JSON either:
  // TooDeep must win over NotJson, and the 70 levels must be counted together. In the string case
  // the escaped quote must not end the string.
  const Case cases[] = {
      {"as deep as the limit", Nested(kJsonNestingLimit), std::nullopt},
      {"one deeper", Nested(kJsonNestingLimit + 1), JsonError::TooDeep},
      {"objects count as arrays do", std::string(40, '[') + std::string(30, '{') , JsonError::TooDeep},
      {"a hundred thousand deep", Nested(100000), JsonError::TooDeep},
      {"brackets in a string are letters", "[\"" + std::string(1000, '[') + "\\\"{{\"]", std::nullopt},
      {"not JSON", "{\"a\":", JsonError::NotJson},
      {"two values", "{} {}", JsonError::NotJson},
      {"empty", "", JsonError::NotJson},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Result<Json, JsonError> read = ParseJson(c.text);
    if (c.error) {
      ASSERT_FALSE(read.has_value());
      EXPECT_EQ(read.error(), *c.error);
    } else {
      EXPECT_TRUE(read.has_value());
    }
  }
  // A reader that sorted its keys would put "a" before "b" here.
  EXPECT_EQ(ParseJson(R"({"b":1,"a":[true,null]})")->dump(), R"({"b":1,"a":[true,null]})") << "keys keep their order";
}

TEST(JsonWriter, TextsAreEscapedOrMendedAndReadBack) {
  struct Case {
    const char* what;
    std::u16string text;
    std::string json;
  };
  const Case cases[] = {
      {"Chinese and an emoji", u"本卦:澤雷隨 😀", "\"本卦:澤雷隨 😀\""},
      {"what JSON escapes", u"\"a\\b\"\n\t\x01", R"("\"a\\b\"\n\t\u0001")"},
      {"a lone surrogate", std::u16string(u"a") + char16_t{0xD800} + u"b", "\"a\uFFFD" "b\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    JsonWriter writer;
    writer.String(c.text);
    EXPECT_EQ(writer.Text(), c.json);
    EXPECT_TRUE(ParseJson(writer.Text()).has_value());
  }
  JsonWriter writer;
  // The "e" is spelled \x65 because a hex escape takes every hex digit that follows, so "\xA5e"
  // would be read as a single escape. Only the stray byte is replaced.
  writer.String(std::string_view("line \xA5\x65 \x1B[31m"));  // Big5 bytes and an escape sequence
  EXPECT_EQ(writer.Text(), "\"line \uFFFD" "e \\u001B[31m\"");
}

TEST(JsonWriter, ValuesKeepTheirOrderAndAValueReadIsWrittenAlike) {
  JsonWriter writer;
  writer.StartObject();
  writer.Member("line", std::int64_t{7});
  writer.Member("error", u"請檢查下/上卦數");
  writer.StartObject("cast");
  writer.Key("leap");
  writer.Bool(true);
  writer.Key("strength");
  writer.Null();
  writer.Key("lines");
  const std::u8string_view lines[] = {u8"■■■", u8"■．■"};
  writer.Strings(lines);
  writer.EndObject();
  writer.Member("instant", std::string_view("2024-03-05T10:23+08:00"));
  writer.Key("big");
  // The magnitude is 2^53 + 1, which a double cannot hold, so a detour through floating point
  // would change the last digit.
  writer.Int(-9007199254740993);
  writer.EndObject();
  const std::string expected =
      R"({"line":7,"error":"請檢查下/上卦數","cast":{"leap":true,"strength":null,"lines":["■■■","■．■"]},)"
      R"("instant":"2024-03-05T10:23+08:00","big":-9007199254740993})";
  EXPECT_EQ(writer.Text(), expected);
  const Result<Json, JsonError> read = ParseJson(writer.Text());
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(WriteJson(*read), expected);

  // Clear must leave nothing of the first object behind, as the next text is compared whole.
  writer.Clear();
  writer.StartArray();
  writer.Double(0.5);
  // 18446744073709551615 is 2^64 - 1, beyond a signed 64-bit integer, and the quote in the key has
  // to be escaped again on writing.
  writer.Value(Json::parse(R"({"u":18446744073709551615,"k\"ey":["x"]})"));
  writer.EndArray();
  EXPECT_EQ(writer.Text(), R"([0.5,{"u":18446744073709551615,"k\"ey":["x"]}])");
}

}  // namespace
}  // namespace qelvora
