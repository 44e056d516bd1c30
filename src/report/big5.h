#pragma once

// Big5 (code page 950), the encoding of the report, as Traditional Chinese
// systems write it: ASCII as one byte, every other character as a lead byte
// and a trail byte. Built in, so it needs no converter at run time.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qelvora {

// The Big5 bytes of text; none when one of its characters has no Big5 form.
// No character beyond U+FFFF has one, nor does a surrogate without its pair.
std::optional<std::string> ToBig5(std::u16string_view text);

// The position of the first character of text that Big5 cannot represent, or none.
std::optional<std::size_t> FirstPositionNotInBig5(std::u16string_view text);

}  // namespace qelvora
