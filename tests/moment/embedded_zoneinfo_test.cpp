// The copy of the time-zone database that the Windows build carries, on
// Linux beside the database it was made from.

#include "moment/embedded_zoneinfo.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "moment/zone.h"

namespace qelvora {
namespace {

using namespace std::chrono;

std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(EmbeddedZoneInfo, HoldsEveryZoneOfTheDatabaseByteForByte) {
  const std::filesystem::path database = QELVORA_ZONEINFO_DIR;
  const auto names = embedded_zoneinfo::Names();
  EXPECT_GT(names.size(), 590u);
  for (const char* name : {"Asia/Shanghai", "Asia/Chongqing", "Asia/Taipei", "Asia/Hong_Kong", "Asia/Macau",
                           "Asia/Singapore", "Asia/Kuala_Lumpur", "Europe/London", "America/New_York", "UTC",
                           "Etc/GMT-8", "PRC", "ROC"}) {
    EXPECT_TRUE(std::binary_search(names.begin(), names.end(), name)) << name;
  }
  for (std::string_view name : names) {
    SCOPED_TRACE(std::string(name));
    const std::string_view bytes = embedded_zoneinfo::ZoneInfo(name);
    ASSERT_TRUE(bytes.starts_with("TZif"));
    EXPECT_EQ(bytes, FileBytes(database / name));
  }
  EXPECT_TRUE(embedded_zoneinfo::ZoneInfo("Asia/Nowhere").empty());
  EXPECT_TRUE(embedded_zoneinfo::ZoneInfo("zone1970.tab").empty());
  EXPECT_TRUE(embedded_zoneinfo::ZoneInfo("posix/Asia/Shanghai").empty());
  EXPECT_FALSE(embedded_zoneinfo::Version().empty());
}

// Served in place of the files, the copy is all there is: with the files'
// folder pointed at an empty one, the zones still load, with their history.
TEST(EmbeddedZoneInfo, ServesTheZonesInPlaceOfTheFiles) {
  const std::filesystem::path empty = std::filesystem::path(testing::TempDir()) / "qelvora-no-zoneinfo";
  std::filesystem::create_directories(empty);
  ASSERT_EQ(setenv("TZDIR", empty.c_str(), 1), 0);
  embedded_zoneinfo::Install();

  const Result<Zone, ZoneError> shanghai = Zone::Named("Asia/Shanghai");
  ASSERT_TRUE(shanghai.has_value());
  const ZoneState summer = shanghai->StateAt(sys_days{1988y / 7 / 1});
  EXPECT_EQ(summer, (ZoneState{hours{9}, hours{8}, true}));
  EXPECT_EQ(shanghai->TransitionsBetween(sys_days{1986y / 1 / 1}, sys_days{1992y / 1 / 1}).size(), 12u);
  EXPECT_TRUE(Zone::Named("Europe/London").has_value());
  EXPECT_EQ(Zone::Named("Asia/Nowhere").error(), ZoneError::UnknownZone);
  std::filesystem::remove_all(empty);
}

}  // namespace
}  // namespace qelvora
