// --texts: the classic's texts of the three hexagrams in the JSON, for every
// one of the 384 casts (each of the 64 hexagrams with each line moving), so
// that every hexagram is met as the primary and as the changed one.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "classic_text/classic_text.h"
#include "run_program.h"
#include "support/text.h"

namespace qelvora {
namespace {

using namespace testing_support;
using Json = nlohmann::json;

Json LineJson(const LineOfText& line) {
  return {{"label", Utf8(line.label)}, {"text", Utf8(line.text)}, {"image", Utf8(line.image)}};
}

// The texts of the hexagram a reading's JSON names by its King Wen number.
Json TextsOf(const Json& hexagram) {
  const HexagramText& text = HexagramTextOf(hexagram["king_wen"].get<int>());
  Json lines = Json::array();
  for (const LineOfText& line : text.lines) lines.push_back(LineJson(line));
  Json texts{{"judgement", Utf8(text.judgement)}, {"tuan", Utf8(text.tuan)}, {"image", Utf8(text.image)},
             {"lines", lines}};
  if (!text.extra_line.label.empty()) texts["extra_line"] = LineJson(text.extra_line);
  return texts;
}

TEST(CliTexts, EveryCastCarriesTheTextsOfItsThreeHexagrams) {
  // Six hours in a row move each line once: the moving line is lower + upper + hour.
  std::string input;
  for (int upper = 1; upper <= 8; ++upper) {
    for (int lower = 1; lower <= 8; ++lower) {
      for (int hour = 0; hour < 12; hour += 2) {
        input += "2024-03-05 " + std::to_string(hour) + ":30 " + std::to_string(lower) + " " +
                 std::to_string(upper) + "\n";
      }
    }
  }
  const auto run = RunCli({"--batch", "-", "--texts"}, input);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = LinesOf(run.out);
  ASSERT_EQ(lines.size(), 384u);

  std::set<std::pair<int, int>> casts;
  std::set<int> primaries, changed;
  for (const std::string& line : lines) {
    const Json reading = Json::parse(line);
    const Json& texts = reading["texts"];
    ASSERT_EQ(texts.size(), 3u) << line;
    for (const char* key : {"primary", "mutual", "changed"}) {
      SCOPED_TRACE(reading["primary"]["name"].get<std::string>() + " " + key);
      EXPECT_EQ(texts[key], TextsOf(reading[key]));
      const int king_wen = reading[key]["king_wen"].get<int>();
      EXPECT_EQ(texts[key].contains("extra_line"), king_wen == 1 || king_wen == 2);
    }
    casts.insert({reading["primary"]["king_wen"].get<int>(), reading["cast"]["moving_line"].get<int>()});
    primaries.insert(reading["primary"]["king_wen"].get<int>());
    changed.insert(reading["changed"]["king_wen"].get<int>());
  }
  EXPECT_EQ(casts.size(), 384u);
  EXPECT_EQ(primaries.size(), 64u);
  EXPECT_EQ(changed.size(), 64u);

  // The classic's lines are the primary's own, from the bottom: its label names its place.
  const Json first = Json::parse(lines.front());
  const std::string bottom = first["texts"]["primary"]["lines"][0]["label"].get<std::string>();
  const std::string top = first["texts"]["primary"]["lines"][5]["label"].get<std::string>();
  EXPECT_TRUE(bottom.starts_with("初")) << bottom;
  EXPECT_TRUE(top.starts_with("上")) << top;
}

TEST(CliTexts, OnlyWhenAsked) {
  const auto run = RunCli({"--date", "2024-03-05", "--time", "09:15", "--format", "json"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(Json::parse(run.out).contains("texts"));
  const auto batch = RunCli({"--batch", "-"}, "2024-03-05 09:15\n");
  ASSERT_EQ(batch.status, 0) << batch.err;
  EXPECT_FALSE(Json::parse(batch.out).contains("texts"));
  const auto with = RunCli({"--date", "2024-03-05", "--time", "09:15", "--format", "json", "--texts"});
  ASSERT_EQ(with.status, 0) << with.err;
  EXPECT_TRUE(Json::parse(with.out).contains("texts"));
}

}  // namespace
}  // namespace qelvora
