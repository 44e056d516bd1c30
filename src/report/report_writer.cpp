#include "report/report_writer.h"

#include <cstdio>
#include <optional>

#include "casting/cast_methods.h"
#include "common/utf8.h"
#include "files/safe_file.h"
#include "report/big5.h"
#include "report/report_lines.h"
#include "worksheet/reading_captions.h"

namespace qelvora {
namespace {

constexpr std::u16string_view kLineEnd = u"\r\n";
// 起卦所據, the inputs' row without its colon.
constexpr std::u16string_view kMethodInputsRole = kMethodInputsLabel.substr(0, kMethodInputsLabel.size() - 1);

constexpr bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
constexpr bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The character at position: a surrogate pair, or one unit.
std::u16string_view CharacterAt(std::u16string_view text, std::size_t position) {
  const bool pair =
      IsHighSurrogate(text[position]) && position + 1 < text.size() && IsLowSurrogate(text[position + 1]);
  return text.substr(position, pair ? 2 : 1);
}

// 「本卦」中的「é」(U+00E9) 無法以 Big5 存檔, naming the field by its role; a lone
// surrogate shows as U+FFFD, and a character that would act on a terminal
// (a control, a bidirectional override) escaped, as \u{202E}.
std::u16string NotInBig5Message(std::u16string_view role, std::u16string_view character) {
  const bool lone = character.size() == 1 && (IsHighSurrogate(character[0]) || IsLowSurrogate(character[0]));
  const char32_t code = character.size() == 2 ? 0x10000 + ((character[0] - 0xD800) << 10) + (character[1] - 0xDC00)
                                              : character[0];
  char hex[16];
  std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(code));
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on a literal + a temporary string.
  std::u16string message(u"「");
  message += role;
  message += u"」中的「";
  message += lone ? std::u16string(u"\uFFFD") : Shown(character);  // a character that acts on a terminal, escaped
  message += u"」(U+";
  message.append(hex, hex + std::char_traits<char>::length(hex));
  message += u") ";
  message += kNotInBig5;
  return message;
}

// The message for the first character of text that Big5 lacks; none when it has them all.
std::optional<std::u16string> NotInBig5(std::u16string_view role, std::u16string_view text) {
  const std::optional<std::size_t> position = FirstPositionNotInBig5(text);
  if (!position) return std::nullopt;
  return NotInBig5Message(role, CharacterAt(text, *position));
}

}  // namespace

Result<std::string, Stop> EncodeReport(const Worksheet& sheet) {
  // In the order of the report: the question stands on its first line.
  if (std::optional<std::u16string> refusal = NotInBig5(kQuestionCaption, sheet.Question())) {
    return Unexpected{Stop(*refusal)};
  }
  // A method's inputs are the user's own text too (字占's characters), named by their row.
  const std::optional<CastMethod> method = LastCastMethod(sheet.Vars());
  if (method && *method != CastMethod::Numbers && *method != CastMethod::Time) {
    if (std::optional<std::u16string> refusal = NotInBig5(kMethodInputsRole, MethodInputsOf(sheet.Vars()))) {
      return Unexpected{Stop(*refusal)};
    }
  }
  for (Field field : ReportFields(sheet)) {
    if (std::optional<std::u16string> refusal = NotInBig5(InfoOf(field).role, sheet.Text(field))) {
      return Unexpected{Stop(*refusal)};
    }
  }
  std::u16string report;
  for (const std::u16string& line : ReportLines(sheet)) {
    report += line;
    report += kLineEnd;
  }
  std::optional<std::string> bytes = ToBig5(report);
  if (!bytes) return Unexpected{Stop(kNotInBig5)};
  return std::move(*bytes);
}

Outcome WriteReportFile(const std::filesystem::path& path, std::string_view bytes) {
  const std::optional<WriteFailure> failure = WriteWholeFile(path, bytes);
  if (!failure) return kCompleted;
  std::u16string message = std::u16string(kCannotSave) + u" " + DisplayPath(path) + u"\n" + ReasonOf(*failure);
  if (failure->unwritable_folder) {
    message += u"\n" + std::u16string(kFolderMustBeWritable) + u" " + DisplayPath(*failure->unwritable_folder);
  }
  return Stop(message);
}

}  // namespace qelvora
