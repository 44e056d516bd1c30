#pragma once

// A copy of the binary time-zone database inside the program, for the
// Windows build, which has no system database to read. It is Debian's
// tzdata of the machine that built the program, every zone and alias by its
// name, served to Abseil in place of the files it reads on Linux.

#include <span>
#include <string_view>

namespace qelvora::embedded_zoneinfo {

// The database's version, as its tzdata.zi gives it ("2025b"); empty when unknown.
std::string_view Version();

// The names of the zones held, in sorted order.
std::span<const std::string_view> Names();

// The TZif bytes of a zone; empty for a name the copy does not hold.
std::string_view ZoneInfo(std::string_view name);

// Makes Abseil load every zone from this copy and from nowhere else. Call it
// before the first zone is loaded; a zone loaded before keeps its rules.
void Install();

}  // namespace qelvora::embedded_zoneinfo
