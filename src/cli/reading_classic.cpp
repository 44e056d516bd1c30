#include "cli/reading_classic.h"

#include <string_view>

#include "classic_text/classic_text.h"
#include "common/utf8.h"

namespace qelvora {
namespace {

constexpr std::u16string_view kPrimaryJudgement = u"本卦卦辭：";
constexpr std::u16string_view kMovingLineText = u"動爻爻辭：";
constexpr std::u16string_view kChangedJudgement = u"變卦卦辭：";
constexpr std::u16string_view kLabelEnd = u"：";

void WriteLine(JsonWriter& json, const LineOfText& line) {
  json.Member("label", line.label);
  json.Member("text", line.text);
  json.Member("image", line.image);
}

void WriteHexagramText(JsonWriter& json, std::string_view key, int king_wen) {
  const HexagramText& text = HexagramTextOf(king_wen);
  json.StartObject(key);
  json.Member("judgement", text.judgement);
  json.Member("tuan", text.tuan);
  json.Member("image", text.image);
  json.Key("lines");
  json.StartArray();
  for (const LineOfText& line : text.lines) {
    json.StartObject();
    WriteLine(json, line);
    json.EndObject();
  }
  json.EndArray();
  if (!text.extra_line.label.empty()) {
    json.StartObject("extra_line");
    WriteLine(json, text.extra_line);
    json.EndObject();
  }
  json.EndObject();
}

void AppendLine(std::string& out, std::u16string_view label, std::u16string_view text) {
  AppendUtf8(out, label);
  AppendUtf8(out, text);
  out += '\n';
}

}  // namespace

void WriteClassicTexts(JsonWriter& json, const Reading& reading) {
  json.StartObject("texts");
  WriteHexagramText(json, "primary", reading.primary.king_wen);
  WriteHexagramText(json, "mutual", reading.mutual.king_wen);
  WriteHexagramText(json, "changed", reading.changed.king_wen);
  json.EndObject();
}

std::string ClassicTextLines(const Reading& reading) {
  const LineOfText& moving = LineTextOf(reading.primary.king_wen, reading.moving_line.Value());
  std::string out;
  AppendLine(out, kPrimaryJudgement, HexagramTextOf(reading.primary.king_wen).judgement);
  std::u16string line(moving.label);
  line += kLabelEnd;
  line += moving.text;
  AppendLine(out, kMovingLineText, line);
  AppendLine(out, kChangedJudgement, HexagramTextOf(reading.changed.king_wen).judgement);
  return out;
}

}  // namespace qelvora
