#pragma once

// The ten heavenly stems, the twelve earthly branches, the five stem pairs
// and the sixty-pair cycle that the calendar, the pillars and the casts share.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace qelvora {

inline constexpr std::u16string_view kStems = u"甲乙丙丁戊己庚辛壬癸";
inline constexpr std::u16string_view kBranches = u"子丑寅卯辰巳午未申酉戌亥";
static_assert(kStems.size() == 10 && kBranches.size() == 12);

// The stems fall into five pairs; tables with one column per pair list them
// in this order.
struct StemPair {
  char16_t first;
  char16_t second;
};
inline constexpr std::array<StemPair, 5> kStemPairs{{
    {u'甲', u'己'},
    {u'乙', u'庚'},
    {u'丙', u'辛'},
    {u'丁', u'壬'},
    {u'戊', u'癸'},
}};

// The column (0 to 4) of the stem pair holding stem, or none for any other text.
constexpr std::optional<int> StemPairColumn(std::u16string_view stem) {
  if (stem.size() != 1) return std::nullopt;
  for (int column = 0; column < 5; ++column) {
    if (kStemPairs[column].first == stem[0] || kStemPairs[column].second == stem[0]) return column;
  }
  return std::nullopt;
}

// The branch number of a branch: its position, 子 = 1 to 亥 = 12; none for any other text.
constexpr std::optional<int> BranchNumber(std::u16string_view branch) {
  if (branch.size() != 1) return std::nullopt;
  const auto position = kBranches.find(branch[0]);
  if (position == std::u16string_view::npos) return std::nullopt;
  return static_cast<int>(position) + 1;
}

// The pair at index 0 to 59 of the sixty-pair cycle, 甲子 at 0 and 癸亥 at 59:
// stem and branch advance together.
inline std::u16string SixtyCyclePair(int index) {
  return {kStems[index % 10], kBranches[index % 12]};
}

}  // namespace qelvora
