#include "print/pdf_command.h"

#include <QGuiApplication>
#include <array>
#include <memory>
#include <ostream>

#include "common/utf8.h"
#include "files/safe_file.h"
#include "print/pdf_file.h"

namespace qelvora {
namespace {

constexpr int kWritten = 0;
constexpr int kRefused = 1;
constexpr std::string_view kStandardOutput = "-";

void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

// The application the fonts need, made for the while when the program has none.
class FontsApplication {
 public:
  FontsApplication() {
    if (QCoreApplication::instance() != nullptr) return;
    previous_handler_ = qInstallMessageHandler(&Quiet);
    installed_ = true;
    application_ = std::make_unique<QGuiApplication>(argc_, argv_.data());
  }
  ~FontsApplication() {
    application_.reset();
    if (installed_) qInstallMessageHandler(previous_handler_);
  }
  FontsApplication(const FontsApplication&) = delete;
  FontsApplication& operator=(const FontsApplication&) = delete;

 private:
  static inline char program_[] = "qelvora-cli";
#ifdef _WIN32
  int argc_ = 1;
  std::array<char*, 2> argv_{program_, nullptr};
#else
  static inline char platform_option_[] = "-platform";
  static inline char offscreen_[] = "offscreen";
  // Qt takes the options it reads out of these, so each application has its own.
  int argc_ = 3;
  std::array<char*, 4> argv_{program_, platform_option_, offscreen_, nullptr};
#endif
  QtMessageHandler previous_handler_ = nullptr;
  bool installed_ = false;
  std::unique_ptr<QGuiApplication> application_;
};

}  // namespace

int WritePdfCommand(const PrintedReading& page, std::string_view file, std::ostream& out, std::ostream& err) {
  const FontsApplication application;
  if (file == kStandardOutput) {
    const QByteArray bytes = PdfOf(page);
    out.write(bytes.constData(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    return out ? kWritten : kRefused;
  }
  if (const Outcome stop = WritePdfFile(page, PathOfArgument(file))) {
    err << ToUtf8(stop->message) << '\n';
    return kRefused;
  }
  return kWritten;
}

}  // namespace qelvora
