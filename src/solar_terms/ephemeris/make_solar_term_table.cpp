// Writes src/solar_terms/solar_term_table.h, the instants of every solar term
// of 1900 to 2100 from the ephemeris, to the file named by its one argument.
//
//   make_solar_term_table <path of solar_term_table.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>

#include "solar_terms/ephemeris/solar_ephemeris.h"

namespace qelvora {
namespace {

using namespace std::chrono;

// The seconds from 00:00 of 1 January of year_no to the instant of term index.
long SecondsIntoYear(int year_no, int index) {
  const ChinaTime new_year = local_days{year{year_no} / January / 1};
  return (ephemeris::SolarTermInstant(year_no, index) - new_year).count();
}

std::string Utf8(std::u16string_view name) {
  std::string out;
  for (char16_t c : name) {  // the names are all in the Basic Multilingual Plane, beyond U+07FF
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

std::string Table() {
  std::ostringstream out;
  out << R"(#pragma once

// The instants of the 24 solar terms of 1900 to 2100 in China's standard
// time (UTC+8), each in seconds from 00:00 on 1 January of its year, rounded
// to the nearest second. Written by make_solar_term_table from the ERFA
// ephemeris with ΔT by Espenak and Meeus; do not edit. To write it again:
//   cmake --build <build dir> --target solar_term_table

#include <array>
#include <cstdint>

namespace qelvora::solar_term_table {

struct Year {
  int year;
  std::array<std::int32_t, 24> seconds;  // in the order of kSolarTermNames
};

// The terms just outside the table, so that every moment of 1900 to 2100 has a term on either side.
)";
  out << "inline constexpr std::int32_t kWinterSolsticeOf1899 = " << SecondsIntoYear(1899, 23)
      << ";  // 冬至, from 1 January 1899\n";
  out << "inline constexpr std::int32_t kLesserColdOf2101 = " << SecondsIntoYear(2101, 0)
      << ";  // 小寒, from 1 January 2101\n\n";

  out << "inline constexpr std::array<Year, " << (kLastSolarTermYear - kFirstSolarTermYear + 1) << "> kYears{{\n";
  out << "    // year";
  for (std::u16string_view name : kSolarTermNames) out << "     " << Utf8(name);
  out << '\n';
  for (int year_no = kFirstSolarTermYear; year_no <= kLastSolarTermYear; ++year_no) {
    out << "    {" << year_no << ", {";
    for (int index = 0; index < 24; ++index) {
      out << std::setw(8) << SecondsIntoYear(year_no, index) << (index < 23 ? "," : "");
    }
    out << "}},\n";
  }
  out << "}};\n\n}  // namespace qelvora::solar_term_table\n";
  return out.str();
}

}  // namespace
}  // namespace qelvora

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_solar_term_table <path of solar_term_table.h>\n";
    return 2;
  }
  const std::string table = qelvora::Table();
  std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
  file << table;
  file.close();
  if (!file) {
    std::cerr << "make_solar_term_table: cannot write " << argv[1] << '\n';
    return 1;
  }
  return 0;
}
