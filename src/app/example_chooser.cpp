#include "app/example_chooser.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "qt_text/qt_text.h"
#include "reading/reading_texts.h"

namespace qelvora {
namespace {

constexpr std::u16string_view kTitle = u"例題";
constexpr std::u16string_view kLoadCaption = u"載入";
constexpr std::u16string_view kCancelCaption = u"取消";
constexpr std::u16string_view kMoves = u"動";

}  // namespace

QString ExampleLine(const WorkedExample& example) {
  return Q(example.title) + QStringLiteral("\u3000") + Q(example.primary) + QLatin1Char(' ') +
         Q(kLineNames[static_cast<std::size_t>(example.moving_line - 1)]) + Q(kMoves) + QStringLiteral(" → ") +
         Q(example.changed);
}

ExampleChooser::ExampleChooser(QWidget* parent) : QDialog(parent), list_(new QListWidget(this)) {
  setObjectName(QStringLiteral("examples"));
  setWindowTitle(Q(kTitle));
  list_->setObjectName(QStringLiteral("exampleList"));
  for (const WorkedExample& example : kWorkedExamples) {
    auto* item = new QListWidgetItem(ExampleLine(example), list_);
    item->setToolTip(Q(example.judgement));
  }
  list_->setCurrentRow(0);
  list_->setFocus();
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* load = buttons->addButton(Q(kLoadCaption), QDialogButtonBox::AcceptRole);
  load->setObjectName(QStringLiteral("load"));
  load->setDefault(true);
  buttons->addButton(Q(kCancelCaption), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("cancel"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
  layout->addWidget(buttons);
  resize(420, 320);

  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(list_, &QListWidget::itemActivated, this, &QDialog::accept);
  connect(this, &QDialog::accepted, this, [this] {
    const int row = list_->currentRow();
    chosen_ = row >= 0 ? &kWorkedExamples[static_cast<std::size_t>(row)] : nullptr;
  });
}

}  // namespace qelvora
