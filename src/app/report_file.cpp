#include "app/report_file.h"

#include <QByteArray>
#include <QChar>
#include <QSaveFile>
#include <QString>
#include <QStringEncoder>
#include <QStringView>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "common/report.h"

namespace qelvora {
namespace {

constexpr char kEncoding[] = "Big5";
constexpr std::u16string_view kLineEnd = u"\r\n";

constexpr std::u16string_view kCannotSave = u"無法存檔:";
constexpr std::u16string_view kBig5Unavailable = u"無法使用 Big5 編碼, 未存檔";
constexpr std::u16string_view kNotInBig5 = u"無法以 Big5 存檔";


// The length of the character at position: 2 for a surrogate pair, else 1.
std::size_t CharacterLength(std::u16string_view text, std::size_t position) {
  const bool pair = QChar::isHighSurrogate(text[position]) && position + 1 < text.size() &&
                    QChar::isLowSurrogate(text[position + 1]);
  return pair ? 2 : 1;
}

bool HasLoneSurrogate(std::u16string_view text) {
  for (std::size_t i = 0; i < text.size(); i += CharacterLength(text, i)) {
    if (QChar::isSurrogate(text[i]) && CharacterLength(text, i) == 1) return true;
  }
  return false;
}

QStringView View(std::u16string_view text) { return QStringView(text.data(), static_cast<qsizetype>(text.size())); }

// The Big5 bytes of text; none when one of its characters has no Big5 form.
// The encoder would put "?" in its place, and would silently drop a high
// surrogate at the end, waiting for its pair. An encoder's error stays set,
// so every text gets a fresh one.
std::optional<QByteArray> ToBig5(std::u16string_view text) {
  if (HasLoneSurrogate(text)) return std::nullopt;
  QStringEncoder encoder(kEncoding);
  QByteArray bytes = encoder.encode(View(text));
  if (!encoder.isValid() || encoder.hasError()) return std::nullopt;
  return bytes;
}

// The first character of text that Big5 cannot represent, or none.
std::optional<std::u16string_view> FirstCharacterNotInBig5(std::u16string_view text) {
  if (ToBig5(text)) return std::nullopt;
  for (std::size_t i = 0; i < text.size(); i += CharacterLength(text, i)) {
    const std::u16string_view character = text.substr(i, CharacterLength(text, i));
    if (!ToBig5(character)) return character;
  }
  return std::nullopt;
}

// 「本卦」中的「é」(U+00E9) 無法以 Big5 存檔
std::u16string NotInBig5Message(Field field, std::u16string_view character) {
  const bool lone = character.size() == 1 && QChar::isSurrogate(character[0]);
  const char32_t code = character.size() == 2 ? QChar::surrogateToUcs4(character[0], character[1]) : character[0];
  const QString hex = QString::number(static_cast<uint>(code), 16).toUpper().rightJustified(4, u'0');
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on a literal + a temporary string.
  std::u16string message(u"「");
  message += InfoOf(field).role;
  message += u"」中的「";
  message += lone ? std::u16string_view(u"\uFFFD") : character;
  message += u"」(U+";
  message += hex.toStdU16String();
  message += u") ";
  message += kNotInBig5;
  return message;
}

std::u16string CannotSaveMessage(std::u16string_view path, const QString& reason) {
  return std::u16string(kCannotSave) + u" " + std::u16string(path) + u"\n" + reason.toStdU16String();
}

// The report in Big5 with CR LF after every line; a message when it cannot be.
struct EncodedReport {
  QByteArray bytes;
  std::u16string message;  // empty when the bytes are the report
};

EncodedReport EncodeReport(const Worksheet& sheet) {
  if (!QStringEncoder(kEncoding).isValid()) return {{}, std::u16string(kBig5Unavailable)};
  for (Field field : ReportFields(sheet)) {
    const std::u16string text = sheet.Text(field);
    if (const auto character = FirstCharacterNotInBig5(text)) return {{}, NotInBig5Message(field, *character)};
  }
  std::u16string report;
  for (const std::u16string& line : ReportLines(sheet)) report += line + std::u16string(kLineEnd);
  std::optional<QByteArray> bytes = ToBig5(report);
  if (!bytes) return {{}, std::u16string(kNotInBig5)};
  return {std::move(*bytes), {}};
}

// Writes the bytes to path through a temporary file that replaces the old
// one only once it is whole; the reason of the failure, or none. Unbuffered,
// so that every write reports its own failure: a buffered QSaveFile flushes
// only when it closes, and commits even when that flush fails, leaving a
// report cut short in place of the old one.
std::optional<QString> WriteWhole(std::u16string_view path, const QByteArray& bytes) {
  QSaveFile file(View(path).toString());
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return file.errorString();
  // A short write is retried, so that the failure behind it, such as a full disk, gives the reason.
  for (qsizetype written = 0; written < bytes.size();) {
    const qint64 count = file.write(bytes.constData() + written, bytes.size() - written);
    if (count <= 0) return file.errorString();  // the temporary file is removed with `file`
    written += count;
  }
  if (!file.commit()) return file.errorString();
  return std::nullopt;
}

}  // namespace

void SaveReport(Worksheet& sheet) {
  // The fields are read before the dialog: it is modal, so nothing changes them meanwhile,
  // and a report that cannot be saved is refused before the user picks a file for it.
  const EncodedReport report = EncodeReport(sheet);
  if (!report.message.empty()) {
    sheet.ShowMessage(report.message);
    return;
  }
  const std::u16string path = sheet.AskSavePath();
  if (path.empty()) return;
  if (const std::optional<QString> reason = WriteWhole(path, report.bytes)) {
    sheet.ShowMessage(CannotSaveMessage(path, *reason));
  }
}

}  // namespace qelvora
