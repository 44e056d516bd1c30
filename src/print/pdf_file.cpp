#include "print/pdf_file.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <string_view>

#include "print/reading_page.h"
#include "qt_text/qt_text.h"
#include "files/safe_file.h"
#include "report/report_writer.h"

namespace qelvora {
namespace {

constexpr int kPdfDotsPerInch = 1200;
constexpr std::u16string_view kCreator = u"Qelvora";

QString TitleOf(const PrintedReading& page) {
  if (!page.question.empty()) return Q(page.question);
  return Q(page.chain[0].name) + QStringLiteral(" → ") + Q(page.chain[2].name);
}

}  // namespace

QByteArray PdfOf(const PrintedReading& page) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setResolution(kPdfDotsPerInch);
    writer.setPageLayout(ReadingPageLayout());
    writer.setTitle(TitleOf(page));
    writer.setCreator(Q(kCreator));
    QPainter painter(&writer);
    PaintReading(page, writer, painter);
  }  // the painter ends, then the writer closes the document
  return bytes;
}

Outcome WritePdfFile(const PrintedReading& page, const std::filesystem::path& path) {
  const QByteArray bytes = PdfOf(page);
  return WriteReportFile(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace qelvora
