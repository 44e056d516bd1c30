// The journal on Windows: in the user's roaming application data, the folder
// Qt's AppDataLocation names for the program, and at a path the ANSI code page
// cannot spell.
#include <gtest/gtest.h>
#include <shlobj.h>
#include <windows.h>

#include <filesystem>
#include <memory>

#include "journal/journal.h"
#include "journal_fixture.h"

namespace qelvora {
namespace {

namespace fs = std::filesystem;
using namespace testing_support;

fs::path RoamingAppData() {
  PWSTR folder = nullptr;
  const HRESULT result = ::SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &folder);
  const std::unique_ptr<wchar_t, decltype(&::CoTaskMemFree)> owned(folder, &::CoTaskMemFree);
  if (FAILED(result)) return {};
  return fs::path(folder);
}

TEST(WindowsJournal, LivesInTheUsersApplicationData) {
  const EnvironmentLookup process = ProcessEnvironment();
  const EnvironmentLookup without_override = [&](std::string_view name) -> std::optional<std::string> {
    if (name == "QELVORA_JOURNAL") return std::nullopt;
    return process(name);
  };
  const fs::path app_data = RoamingAppData();
  ASSERT_FALSE(app_data.empty());
  auto path = DefaultJournalPath(without_override);
  ASSERT_TRUE(path);
  EXPECT_EQ(*path, app_data / "qelvora" / "journal.sqlite3");
}

TEST(WindowsJournal, OpensAndKeepsReadingsInAFolderNamedInChinese) {
  TempFolder folder;
  const fs::path file = folder.Path() / fs::path(u8"占卜紀錄") / "journal.sqlite3";
  {
    Journal journal = OpenOrFail(file);
    ASSERT_TRUE(journal.Record(SampleReading(1)));
  }
  EXPECT_TRUE(fs::is_regular_file(file));
  Journal journal = OpenOrFail(file);
  EXPECT_EQ(journal.Count().value(), 1);
  EXPECT_EQ(journal.Path(), file);
}

}  // namespace
}  // namespace qelvora
