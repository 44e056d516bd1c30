#include "strokes/unihan/unihan_strokes.h"

#include <bzlib.h>

#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string_view>

namespace qelvora::unihan {
namespace {

namespace fs = std::filesystem;

// The whole text of a bzip2 file; none when it cannot be read or is no bzip2 stream.
std::optional<std::string> ReadBzip2(const fs::path& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return std::nullopt;
  int error = BZ_OK;
  BZFILE* stream = BZ2_bzReadOpen(&error, file, 0, 0, nullptr, 0);
  std::string text;
  char buffer[1 << 16];
  while (error == BZ_OK) {
    const int read = BZ2_bzRead(&error, stream, buffer, sizeof buffer);
    if (error == BZ_OK || error == BZ_STREAM_END) text.append(buffer, static_cast<std::size_t>(read));
  }
  const bool whole = error == BZ_STREAM_END;
  BZ2_bzReadClose(&error, stream);
  std::fclose(file);
  if (!whole) return std::nullopt;
  return text;
}

std::optional<std::string> ReadPlain(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string CannotRead(const fs::path& path) { return "cannot read " + path.string(); }

std::optional<long> NumberAt(std::string_view text) {
  long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The values of the lines "U+XXXX<tab>field<tab>value" of a Unihan file, by
// field and code point, for the fields already in fields and no others.
using Values = std::map<char32_t, std::string>;
using Fields = std::map<std::string, Values, std::less<>>;

void ReadFields(std::string_view text, Fields& fields) {
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    if (!line.starts_with("U+")) continue;
    const std::size_t tab1 = line.find('\t');
    const std::size_t tab2 = line.find('\t', tab1 + 1);
    if (tab1 == std::string_view::npos || tab2 == std::string_view::npos) continue;
    const auto field = fields.find(line.substr(tab1 + 1, tab2 - tab1 - 1));
    if (field == fields.end()) continue;
    unsigned long code_point = 0;
    std::from_chars(line.data() + 2, line.data() + tab1, code_point, 16);
    field->second[static_cast<char32_t>(code_point)] = std::string(line.substr(tab2 + 1));
  }
}

std::string_view FirstValue(std::string_view values) { return values.substr(0, values.find(' ')); }
std::string_view LastValue(std::string_view values) {
  const std::size_t blank = values.rfind(' ');
  return blank == std::string_view::npos ? values : values.substr(blank + 1);
}

// A radical-stroke value such as "85.2", "96.-1" or "120'.3" (a simplified
// form of radical 120: the full form is what the 康熙 reckoning counts).
std::optional<StrokeData> RadicalAndResidual(std::string_view value) {
  const std::size_t dot = value.find('.');
  if (dot == std::string_view::npos) return std::nullopt;
  std::string_view radical = value.substr(0, dot);
  while (radical.ends_with('\'')) radical.remove_suffix(1);
  const std::optional<long> number = NumberAt(radical);
  const std::optional<long> residual = NumberAt(value.substr(dot + 1));
  if (!number || !residual || *number < 1 || *number > 214) return std::nullopt;
  return StrokeData{0, static_cast<std::uint8_t>(*number), static_cast<std::int8_t>(*residual)};
}

std::string VersionOf(std::string_view text) {
  constexpr std::string_view kMark = "# Unicode version: ";
  const std::size_t at = text.find(kMark);
  if (at == std::string_view::npos) return "unknown";
  const std::size_t from = at + kMark.size();
  return std::string(text.substr(from, text.find('\n', from) - from));
}

const std::string* Find(const Values& values, char32_t c) {
  const auto it = values.find(c);
  return it == values.end() ? nullptr : &it->second;
}

}  // namespace

Result<StrokeTable, std::string> ReadStrokeTable(const fs::path& folder) {
  const fs::path irg = folder / "Unihan_IRGSources.txt.bz2";
  const fs::path radicals = folder / "Unihan_RadicalStrokeCounts.txt.bz2";
  const std::optional<std::string> irg_text = ReadBzip2(irg);
  if (!irg_text) return Unexpected{CannotRead(irg)};
  const std::optional<std::string> radical_text = ReadBzip2(radicals);
  if (!radical_text) return Unexpected{CannotRead(radicals)};
  Fields fields{{"kTotalStrokes", {}}, {"kRSKangXi", {}}, {"kRSUnicode", {}}};
  ReadFields(*irg_text, fields);
  ReadFields(*radical_text, fields);
  const auto& total = fields["kTotalStrokes"];
  const auto& kangxi = fields["kRSKangXi"];
  const auto& unicode = fields["kRSUnicode"];

  StrokeTable table{VersionOf(*irg_text), {}};
  for (const StrokeBlock& block : kStrokeBlocks) {
    std::vector<StrokeData>& entries = table.blocks.emplace_back();
    for (char32_t c = block.first; c <= block.last; ++c) {
      StrokeData entry{0, 0, 0};
      const std::string* radical_value = Find(kangxi, c);
      if (radical_value == nullptr) radical_value = Find(unicode, c);
      if (radical_value != nullptr) {
        if (const std::optional<StrokeData> radical = RadicalAndResidual(FirstValue(*radical_value))) entry = *radical;
      }
      if (const std::string* strokes = Find(total, c)) {
        entry.written = static_cast<std::uint8_t>(NumberAt(LastValue(*strokes)).value_or(0));
      }
      entries.push_back(entry);
    }
  }
  return table;
}

Result<std::array<int, 215>, std::string> ReadRadicalCharacterStrokes(const fs::path& folder) {
  const fs::path irg = folder / "Unihan_IRGSources.txt.bz2";
  const fs::path list = folder / "CJKRadicals.txt";
  const std::optional<std::string> irg_text = ReadBzip2(irg);
  if (!irg_text) return Unexpected{CannotRead(irg)};
  const std::optional<std::string> list_text = ReadPlain(list);
  if (!list_text) return Unexpected{CannotRead(list)};
  Fields fields{{"kTotalStrokes", {}}};
  ReadFields(*irg_text, fields);
  const auto& total = fields["kTotalStrokes"];

  // Lines "85; 2F54; 6C34": the radical, its Kangxi Radicals character and
  // its ideograph; a number with ' is a simplified form, which is skipped.
  std::array<int, 215> strokes{};
  std::istringstream lines(*list_text);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t first = line.find(';');
    const std::size_t second = line.find(';', first + 1);
    if (first == std::string::npos || second == std::string::npos) continue;
    const std::optional<long> radical = NumberAt(line.substr(0, first));
    if (!radical || *radical < 1 || *radical > 214) continue;
    std::string ideograph = line.substr(second + 1);
    std::erase(ideograph, ' ');
    unsigned long code_point = 0;
    std::from_chars(ideograph.data(), ideograph.data() + ideograph.size(), code_point, 16);
    if (const std::string* count = Find(total, static_cast<char32_t>(code_point))) {
      strokes[static_cast<std::size_t>(*radical)] = static_cast<int>(NumberAt(LastValue(*count)).value_or(0));
    }
  }
  return strokes;
}

}  // namespace qelvora::unihan
