#include "app/settings_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstddef>
#include <string>

#include "qt_text/qt_text.h"

namespace qelvora {
namespace {

constexpr std::u16string_view kCaption = u"設定";
constexpr std::u16string_view kIntro = u"各派說法不一之處，各依所選。設定存於設定檔，命令列亦同。";
constexpr std::u16string_view kSave = u"儲存";
constexpr std::u16string_view kCancel = u"取消";
constexpr std::u16string_view kChoiceSeparator = u"：";

std::size_t At(RuleKey key) { return static_cast<std::size_t>(key); }

// A rule's own widget above the sentence on what it changes, smaller and grey.
QWidget* WithChanges(QWidget* field, std::u16string_view changes, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(1);
  layout->addWidget(field);
  auto* sentence = new QLabel(Q(changes), box);
  sentence->setWordWrap(true);
  QFont small = sentence->font();
  if (small.pointSizeF() > 0) {
    small.setPointSizeF(small.pointSizeF() * 0.85);
  } else {
    small.setPixelSize(std::max(1, small.pixelSize() * 85 / 100));
  }
  sentence->setFont(small);
  sentence->setForegroundRole(QPalette::PlaceholderText);
  layout->addWidget(sentence);
  return box;
}

}  // namespace

SettingsDialog::SettingsDialog(const Rules& rules, QWidget* parent) : QDialog(parent), chosen_(rules) {
  setObjectName(QStringLiteral("settings"));
  setWindowTitle(Q(kCaption));
  auto* layout = new QVBoxLayout(this);
  auto* intro = new QLabel(Q(kIntro), this);
  intro->setWordWrap(true);
  layout->addWidget(intro);
  auto* form = new QFormLayout;
  for (const RuleWords& words : AllRuleWords()) {
    const std::string name(words.name);
    QWidget* field = nullptr;
    if (words.key == RuleKey::Zone || words.key == RuleKey::Longitude) {
      auto* edit = new QLineEdit(QString::fromStdString(RuleValue(rules, words.key)), this);
      edit->setPlaceholderText(Q(words.value_words));
      (words.key == RuleKey::Zone ? zone_ : longitude_) = edit;
      field = edit;
    } else {
      auto* combo = new QComboBox(this);
      const ChoiceWords* chosen = ChosenWords(rules, words.key);
      for (const ChoiceWords& choice : words.choices) {
        combo->addItem(Q(choice.brief) + Q(kChoiceSeparator) + Q(choice.in_words),
                       QString::fromLatin1(choice.word.data(), static_cast<qsizetype>(choice.word.size())));
        if (&choice == chosen) combo->setCurrentIndex(combo->count() - 1);
      }
      choices_[At(words.key)] = combo;
      field = combo;
    }
    field->setObjectName(QString::fromStdString(name));
    field->setAccessibleName(Q(words.label));
    form->addRow(Q(words.label), WithChanges(field, words.changes, this));
  }
  layout->addLayout(form);
  problem_ = new QLabel(this);
  problem_->setObjectName(QStringLiteral("problem"));
  problem_->setWordWrap(true);
  layout->addWidget(problem_);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* save = buttons->addButton(Q(kSave), QDialogButtonBox::AcceptRole);
  save->setObjectName(QStringLiteral("save"));
  save->setDefault(true);
  buttons->addButton(Q(kCancel), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("cancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &SettingsDialog::Accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

void SettingsDialog::Accept() {
  Rules rules = chosen_;
  for (const RuleWords& words : AllRuleWords()) {
    std::string value;
    if (QComboBox* combo = choices_[At(words.key)]) {
      value = combo->currentData().toString().toStdString();
    } else {
      value = (words.key == RuleKey::Zone ? zone_ : longitude_)->text().trimmed().toStdString();
      if (words.key == RuleKey::Longitude && value.empty()) {
        rules.longitude.reset();  // no longitude: true solar time cannot be read
        continue;
      }
    }
    if (const std::optional<RuleValueProblem> problem = SetRule(rules, words.key, value)) {
      problem_->setText(Q(ProblemMessage(*problem)));
      return;
    }
  }
  chosen_ = rules;
  accept();
}

}  // namespace qelvora
