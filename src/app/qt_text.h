#pragma once

// The worksheet's UTF-16 texts as Qt's, and the two faces its windows write in.

#include <QString>
#include <QStringList>
#include <string>
#include <string_view>

namespace qelvora {

inline QString Q(std::u16string_view text) { return QString::fromStdU16String(std::u16string(text)); }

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
