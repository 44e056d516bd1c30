/*
 * Serves Abseil's requests for zone data from tables compiled into the program. Install puts
 * FromTheCopy into Abseil's factory hook; a load after that looks the name up through ZoneInfo and
 * reads the bytes through a ZoneInfoReader. The reader only views the table, so making one copies
 * no zone data.
 */
#include "moment/embedded_zoneinfo.h"

#include <absl/time/internal/cctz/include/cctz/zone_info_source.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace qelvora::embedded_zoneinfo {
namespace {

using namespace std::literals;

struct EmbeddedZone {
  std::string_view name;
  int zone_info;  // its bytes in kZoneInfo
};

#include "embedded_zoneinfo_data.inc"

// One zone's bytes, read as Abseil reads a file.
class ZoneInfoReader : public absl::time_internal::cctz::ZoneInfoSource {
 public:
  explicit ZoneInfoReader(std::string_view bytes) : rest_(bytes) {}
  // A request for more than is left gives a short count, and at the end 0, as fread does.
  std::size_t Read(void* into, std::size_t size) override {
    const std::size_t count = std::min(size, rest_.size());
    // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (count > 0) std::memcpy(into, rest_.data(), count);
    rest_.remove_prefix(count);
    return count;
  }
  int Skip(std::size_t offset) override {
    // remove_prefix beyond the end is undefined, so the check comes first.
    if (offset > rest_.size()) return -1;
    rest_.remove_prefix(offset);
    return 0;
  }
  std::string Version() const override { return std::string(kDatabaseVersion); }

 private:
  std::string_view rest_;
};

// The fallback loader Abseil passes is never called: a name the table lacks gives nullptr.
std::unique_ptr<absl::time_internal::cctz::ZoneInfoSource> FromTheCopy(
    const std::string& name,
    const std::function<std::unique_ptr<absl::time_internal::cctz::ZoneInfoSource>(const std::string&)>&) {
  const std::string_view bytes = ZoneInfo(name);
  if (bytes.empty()) return nullptr;
  return std::make_unique<ZoneInfoReader>(bytes);
}

constexpr bool SortedByName() {
  return std::is_sorted(std::begin(kZones), std::end(kZones),
                        [](const EmbeddedZone& a, const EmbeddedZone& b) { return a.name < b.name; });
}
// The binary search in ZoneInfo relies on this order.
static_assert(SortedByName());

}  // namespace

std::string_view Version() { return kDatabaseVersion; }

std::span<const std::string_view> Names() {
  // Built once, on the first call, and not changed after, so the returned span stays valid.
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> all;
    for (const EmbeddedZone& zone : kZones) all.push_back(zone.name);
    return all;
  }();
  return names;
}

std::string_view ZoneInfo(std::string_view name) {
  const auto found = std::lower_bound(std::begin(kZones), std::end(kZones), name,
                                      [](const EmbeddedZone& zone, std::string_view key) { return zone.name < key; });
  // lower_bound stops at the first name not less than the key, which may be another zone's.
  if (found == std::end(kZones) || found->name != name) return {};
  return kZoneInfo[found->zone_info];
}

void Install() { absl::time_internal::cctz_extension::zone_info_source_factory = &FromTheCopy; }

}  // namespace qelvora::embedded_zoneinfo
