#include "journal/internal/stamps.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <random>

namespace qelvora {

std::string NewUid() {
  std::random_device source;
  std::string uid;
  constexpr std::string_view kHex = "0123456789abcdef";
  for (int word = 0; word < 4; ++word) {
    std::uint32_t bits = source();
    for (int digit = 0; digit < 8; ++digit, bits >>= 4) uid += kHex[bits & 0xF];
  }
  return uid;
}

bool IsUid(std::string_view text) {
  return text.size() == 32 &&
         std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace qelvora
