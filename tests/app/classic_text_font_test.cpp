// Every character of the classic's text is one the package's two Traditional
// Chinese fonts draw, read from the font files themselves: a character a font
// lacks would show as a blank box or in a stranger's face.

#include <gtest/gtest.h>

#include <QFile>
#include <QRawFont>
#include <QString>

#include <set>
#include <string>

#include "classic_text/classic_text.h"

namespace qelvora {
namespace {

// The characters of every text of the sixty-four hexagrams that the font has no glyph for.
std::set<char16_t> MissingFrom(const QRawFont& font) {
  std::set<char16_t> missing;
  const auto check = [&](std::u16string_view text) {
    for (char16_t c : text) {
      if (!font.supportsCharacter(QChar(c))) missing.insert(c);
    }
  };
  for (int n = 1; n <= 64; ++n) {
    const HexagramText& hexagram = HexagramTextOf(n);
    for (std::u16string_view text : {hexagram.name, hexagram.judgement, hexagram.tuan, hexagram.image}) check(text);
    for (const LineOfText& line : hexagram.lines) {
      for (std::u16string_view text : {line.label, line.text, line.image}) check(text);
    }
    for (std::u16string_view text : {hexagram.extra_line.label, hexagram.extra_line.text, hexagram.extra_line.image}) {
      check(text);
    }
  }
  return missing;
}

void ExpectEveryCharacterIn(const char* path) {
  if (!QFile::exists(QString::fromLatin1(path))) GTEST_SKIP() << path << " is not installed";
  const QRawFont font(QString::fromLatin1(path), 16);
  ASSERT_TRUE(font.isValid()) << path;
  // The probe can say no: a private-use character is in no font of the package.
  ASSERT_FALSE(font.supportsCharacter(QChar(0xE000)));
  ASSERT_TRUE(font.supportsCharacter(QChar(u'无')));
  const std::set<char16_t> missing = MissingFrom(font);
  QString listed;
  for (char16_t c : missing) listed += QChar(c);
  EXPECT_TRUE(missing.empty()) << path << " lacks " << listed.toStdString();
}

TEST(ClassicTextFont, EveryCharacterIsInTheMingFont) {
  ExpectEveryCharacterIn("/usr/share/fonts/truetype/arphic/uming.ttc");
}

TEST(ClassicTextFont, EveryCharacterIsInTheKaiFont) {
  ExpectEveryCharacterIn("/usr/share/fonts/truetype/arphic/ukai.ttc");
}

}  // namespace
}  // namespace qelvora
