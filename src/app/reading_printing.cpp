#include "app/reading_printing.h"

#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>

#include "qt_text/qt_text.h"
#include "print/pdf_file.h"
#include "print/printer/printer.h"

namespace qelvora {
namespace {

constexpr std::u16string_view kPdfTitle = u"匯出 PDF";
constexpr std::u16string_view kPdfFilter = u"PDF (*.pdf)";

// The name the save dialog offers: the question, or the hexagrams.
QString OfferedName(const PrintedReading& page) {
  const QString name = page.question.empty() ? Q(page.chain[0].name) + QStringLiteral("→") + Q(page.chain[2].name)
                                             : Q(page.question).left(40);
  QString safe;
  for (const QChar c : name) safe += c == QLatin1Char('/') || c == QLatin1Char('\\') || c.isSpace() ? QLatin1Char('_') : c;
  return safe + QStringLiteral(".pdf");
}

}  // namespace

Outcome PrintThroughDialog(const PrintedReading& page, QWidget* parent) {
  QPrinter printer(QPrinter::HighResolution);
  SetUpPrinter(printer, page);
  QPrintDialog dialog(&printer, parent);
  dialog.setOption(QAbstractPrintDialog::PrintToFile);
  if (dialog.exec() != QDialog::Accepted) return kCompleted;
  return PrintReading(page, printer);
}

Outcome ExportPdfThroughDialog(const PrintedReading& page, QWidget* parent) {
  QFileDialog dialog(parent, Q(kPdfTitle), QString(), Q(kPdfFilter));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("pdf"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.selectFile(OfferedName(page));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return kCompleted;
  return WritePdfFile(page, dialog.selectedFiles().front().toStdU16String());
}

}  // namespace qelvora
