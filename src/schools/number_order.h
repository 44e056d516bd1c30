#pragma once

// Two typed numbers and the trigrams they cast, under the number order: the
// method's 先得為上卦 takes the first number for the upper trigram; the
// worksheet's boxes, read left to right, hold the lower number first. A
// number stays as it was typed (text or value): only its place is chosen.

#include "settings/rules.h"

namespace qelvora {

template <class Number>
struct TrigramNumbers {
  Number lower;
  Number upper;
  friend constexpr bool operator==(const TrigramNumbers&, const TrigramNumbers&) = default;
};

template <class Number>
constexpr TrigramNumbers<Number> TrigramNumbersOf(NumberOrder order, Number first, Number second) {
  if (order == NumberOrder::UpperFirst) return {.lower = second, .upper = first};
  return {.lower = first, .upper = second};
}

}  // namespace qelvora
