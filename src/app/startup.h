#pragma once

// What the program sees to at start, before the user works: Qt's own words
// in the program's language, and fonts that can draw the worksheet.

#include <string_view>

class QCoreApplication;
class QTranslator;
class QWidget;

namespace qelvora {

// Loads Qt's Traditional Chinese translations (qtbase_zh_TW from Qt's
// translations folder, Debian's qt6-translations-l10n) whatever the locale,
// so the save dialog and its replace question speak the program's language.
// Returns the translator, owned by app, or nullptr where they are missing.
QTranslator* InstallQtTranslations(QCoreApplication& app);

// Said, in English since no Chinese could be drawn, when no installed font
// covers Traditional Chinese.
inline constexpr std::string_view kNoChineseFontLine =
    "qelvora: no installed font can show Traditional Chinese; install fonts-arphic-uming and fonts-arphic-ukai";
inline constexpr std::string_view kNoChineseFontMessage =
    "No installed font can show the worksheet's Traditional Chinese text, so its labels would be empty boxes.\n\n"
    "Install the packages fonts-arphic-uming and fonts-arphic-ukai, then start Qelvora again.";

// Whether some installed font covers Traditional Chinese, as the font
// configuration reports it.
bool HasChineseFont();

// Without such a font: one line on standard error and one message over
// parent; the program then carries on. Returns whether it warned.
bool WarnIfNoChineseFont(QWidget* parent);

}  // namespace qelvora
