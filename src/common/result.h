#pragma once

#include <cstdlib>
#include <utility>
#include <variant>

namespace qelvora {

// Why a conversion gave no value.
enum class ConversionError {
  NotANumber,      // the text does not read as a number
  OutOfRange,      // the value does not fit the result type
  DivisionByZero,  // a remainder by 0
  InvalidPosition, // a character position below 1
};

// The failure side of a Result, as std::unexpected is for std::expected.
template <class E>
struct Unexpected {
  E error;
};
template <class E>
Unexpected(E) -> Unexpected<E>;

// Either a value or the reason there is none. The member names are those of
// std::expected, which this stands in for until the compiler has it.
// value() and operator* require has_value(); calling them on a failure is a
// programming error and aborts.
template <class T, class E = ConversionError>
class [[nodiscard]] Result {
 public:
  constexpr Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  constexpr Result(Unexpected<E> failure) : state_(std::in_place_index<1>, failure.error) {}

  constexpr bool has_value() const noexcept { return state_.index() == 0; }
  constexpr explicit operator bool() const noexcept { return has_value(); }

  constexpr const T& value() const& {
    if (!has_value()) std::abort();
    return *std::get_if<0>(&state_);
  }
  constexpr T& value() & {
    if (!has_value()) std::abort();
    return *std::get_if<0>(&state_);
  }
  // Moves the value out, for a value that cannot be copied.
  constexpr T&& value() && {
    if (!has_value()) std::abort();
    return std::move(*std::get_if<0>(&state_));
  }
  constexpr const T& operator*() const& { return value(); }
  constexpr T& operator*() & { return value(); }
  constexpr T* operator->() { return &value(); }
  constexpr const T* operator->() const { return &value(); }
  constexpr T value_or(T fallback) const { return has_value() ? value() : std::move(fallback); }

  constexpr E error() const {
    if (has_value()) std::abort();
    return *std::get_if<1>(&state_);
  }

  friend constexpr bool operator==(const Result&, const Result&) = default;

 private:
  std::variant<T, E> state_;
};

}  // namespace qelvora
