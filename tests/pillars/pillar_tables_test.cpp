#include "pillars/pillar_tables.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>

#include "common/stems_branches.h"
#include "support/text.h"

namespace qelvora {
namespace {

using namespace std::chrono;
using testing_support::Utf8;

std::size_t StemIndex(char16_t stem) { return kStems.find(stem); }

TEST(MonthPillarTable, FollowsTheStemAndBranchOfEachMonth) {
  // Month 1 is a 寅 month with the stem 丙, 戊, 庚, 壬 or 甲 by the column;
  // each later month takes the next stem and the next branch.
  constexpr std::u16string_view kFirstMonthStems = u"丙戊庚壬甲";
  std::set<std::u16string_view> cells;
  for (const MonthPillarRow& row : kMonthPillarTable) {
    for (std::size_t column = 0; column < 5; ++column) {
      const std::u16string expected{kStems[(StemIndex(kFirstMonthStems[column]) + row.lunar_month - 1) % 10],
                                    kBranches[(row.lunar_month + 1) % 12]};
      EXPECT_EQ(row.pillars[column], expected) << "month " << row.lunar_month << ", column " << column;
      cells.insert(row.pillars[column]);
    }
  }
  EXPECT_EQ(cells.size(), 60u);  // five years of months run once through the sixty pairs
}

TEST(MonthOffset, CountsTheDaysBeforeEachMonth) {
  for (const MonthOffsetRow& row : kMonthOffset) {
    const auto month_of = [&](year y) { return sys_days{y / row.month / 1} - sys_days{y / 1 / 1}; };
    EXPECT_EQ(row.common, (month_of(2001y).count() + 1) % 60) << "month " << row.month;
    EXPECT_EQ(row.leap, month_of(2000y).count() % 60) << "month " << row.month;
  }
}

TEST(DecadeTable, RunsThroughTheCycleAndLeavesTwoBranchesVoid) {
  for (std::size_t decade = 0; decade < kDecadeTable.size(); ++decade) {
    const Decade& entry = kDecadeTable[decade];
    std::u16string unused(kBranches);
    for (std::size_t i = 0; i < 10; ++i) {
      const std::u16string pair = SixtyCyclePair(static_cast<int>(decade * 10 + i));
      EXPECT_EQ(entry.pairs[i], pair) << "decade " << decade + 1 << ", pair " << i + 1;
      std::erase(unused, pair[1]);
    }
    // The branches after the last one, which are the two no stem reaches.
    const std::size_t last_branch = kBranches.find(entry.pairs[9][1]);
    const std::u16string following{kBranches[(last_branch + 1) % 12], kBranches[(last_branch + 2) % 12]};
    EXPECT_EQ(entry.void_pair, following) << Utf8(entry.void_pair);
    EXPECT_EQ(entry.void_pair, unused) << Utf8(entry.void_pair);
  }
}

TEST(HourPillarTable, FollowsTheHoursAndStemsOfEachBranch) {
  // The 子 hour runs from 23 to 1 o'clock and takes 甲, 丙, 戊, 庚 or 壬 by the
  // column; each later two hours take the next branch and the next stem.
  constexpr std::u16string_view kZiHourStems = u"甲丙戊庚壬";
  for (std::size_t i = 0; i < kHourPillarTable.size(); ++i) {
    const HourPillarRow& row = kHourPillarTable[i];
    const int first_hour = i == 0 ? 23 : static_cast<int>(2 * i - 1);
    EXPECT_EQ(row.hours, (std::array<int, 2>{first_hour, (first_hour + 1) % 24})) << "row " << i;
    EXPECT_EQ(BranchNumber(std::u16string_view(&row.branch, 1)), row.HourBranchNo) << "row " << i;
    for (std::size_t column = 0; column < 5; ++column) {
      const std::u16string expected{kStems[(StemIndex(kZiHourStems[column]) + i) % 10], kBranches[i]};
      EXPECT_EQ(row.pillars[column], expected) << "row " << i << ", column " << column;
    }
  }
}

}  // namespace
}  // namespace qelvora
