#include "report/big5.h"

#include <algorithm>
#include <cstdint>

#include "report/big5_table.h"

namespace qelvora {
namespace {

static_assert(std::ranges::is_sorted(kBig5Table, {}, &Big5Mapping::unicode));

// The table's bytes for a UTF-16 unit; none for a surrogate or an unmapped character.
std::optional<std::uint16_t> Lookup(char16_t unit) {
  const auto found = std::ranges::lower_bound(kBig5Table, unit, {}, &Big5Mapping::unicode);
  if (found == kBig5Table.end() || found->unicode != unit) return std::nullopt;
  return found->big5;
}

}  // namespace

std::optional<std::string> ToBig5(std::u16string_view text) {
  std::string bytes;
  bytes.reserve(text.size() * 2);
  for (char16_t unit : text) {
    const std::optional<std::uint16_t> big5 = Lookup(unit);
    if (!big5) return std::nullopt;
    if (*big5 >= 0x100) bytes += static_cast<char>(*big5 >> 8);
    bytes += static_cast<char>(*big5 & 0xFF);
  }
  return bytes;
}

std::optional<std::size_t> FirstPositionNotInBig5(std::u16string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!Lookup(text[i])) return i;
  }
  return std::nullopt;
}

}  // namespace qelvora
