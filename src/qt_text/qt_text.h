#pragma once

// The worksheet's UTF-16 texts as Qt's, the two faces its windows and its
// printed page write in, and the grey and tooltip of an out-of-date result.

#include <QColor>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <string>
#include <string_view>

namespace qelvora {

inline QString Q(std::u16string_view text) {
  return QStringView(text.data(), static_cast<qsizetype>(text.size())).toString();
}

// How a result whose inputs have changed since it was computed is greyed, in
// every window, and the tooltip that says why.
inline constexpr QColor kOutOfDateGrey(128, 128, 128);
inline constexpr std::u16string_view kOutOfDateTip = u"輸入已更改，請重新計算";

// The Windows face first, then the same face as Debian's fonts-arphic ships it.
inline const QStringList& MingFaces() {
  static const QStringList faces{QStringLiteral("新細明體"), QStringLiteral("PMingLiU"), QStringLiteral("AR PL UMing TW")};
  return faces;
}
inline const QStringList& KaiFaces() {
  static const QStringList faces{QStringLiteral("標楷體"), QStringLiteral("DFKai-SB"), QStringLiteral("AR PL UKai TW")};
  return faces;
}

}  // namespace qelvora
