// The window once encoded its report with Qt's "Big5" encoder; the built-in
// table must give the very same bytes, so that reports stay as they were.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QStringEncoder>
#include <optional>
#include <string>

#include "report/big5.h"

namespace qelvora {
namespace {

TEST(Big5Test, EveryCharacterOfTheBasicPlaneEncodesAsQtDid) {
  for (char32_t code = 0; code <= 0xFFFF; ++code) {
    if (code >= 0xD800 && code <= 0xDFFF) continue;
    const char16_t unit = static_cast<char16_t>(code);
    QStringEncoder encoder("Big5");
    const QByteArray bytes = encoder.encode(QStringView(&unit, 1));
    const std::optional<std::string> expected =
        encoder.hasError() ? std::nullopt : std::optional(bytes.toStdString());
    ASSERT_EQ(ToBig5(std::u16string_view(&unit, 1)), expected) << std::hex << "U+" << static_cast<unsigned>(code);
  }
}

}  // namespace
}  // namespace qelvora
