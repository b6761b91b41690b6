/*
 * Lays out a dialog as a form, a hidden refusal line and the OK and Cancel buttons, in that order.
 * The caller fills the form with the add methods and hands over a taker; OK then runs it, and its
 * answer decides whether the box closes or shows the refusal. Editing a field hides the refusal
 * again.
 */
#include "editor/typed_box.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "editor/qt_text.h"

namespace editor {

TypedBox::TypedBox(QWidget* parent, const QString& title, const QString& objectName)
    : QDialog(parent), form_(new QFormLayout), refusal_(new QLabel(this)) {
  setObjectName(objectName);
  setWindowTitle(title);
  // The box must be made with new, and pointers to its fields are dead once it has closed.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowModality(Qt::WindowModal);
  refusal_->setObjectName(QStringLiteral("refusal"));
  refusal_->setWordWrap(true);
  refusal_->setStyleSheet(QStringLiteral("color: #c03030"));
  refusal_->hide();
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&OK"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Cancel"));
  // accept is virtual, so OK reaches the override below and with it the taker; Cancel goes past
  // the taker.
  connect(buttons, &QDialogButtonBox::accepted, this, &TypedBox::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &TypedBox::reject);
  auto* layout = new QVBoxLayout(this);
  // form_ was made without a parent; this hands it to the outer layout, which then owns it.
  layout->addLayout(form_);
  layout->addWidget(refusal_);
  layout->addWidget(buttons);
}

QLineEdit* TypedBox::addField(const QString& label, const QString& objectName, const QString& initial) {
  auto* field = new QLineEdit(initial, this);
  field->setObjectName(objectName);
  field->selectAll();
  auto* caption = new QLabel(label, this);
  caption->setBuddy(field);
  form_->addRow(caption, field);
  // What was refused is read again once it is changed.
  connect(field, &QLineEdit::textEdited, refusal_, &QLabel::hide);
  return field;
}

QRadioButton* TypedBox::addChoice(QButtonGroup* group, const QString& label, const QString& objectName, bool checked) {
  auto* choice = new QRadioButton(label, this);
  choice->setObjectName(objectName);
  choice->setChecked(checked);
  // Radio buttons under one parent exclude each other by default; the group keeps separate sets of
  // choices apart.
  group->addButton(choice);
  form_->addRow(choice);
  return choice;
}

QCheckBox* TypedBox::addCheck(const QString& label, const QString& objectName, bool checked) {
  auto* check = new QCheckBox(label, this);
  check->setObjectName(objectName);
  check->setChecked(checked);
  form_->addRow(check);
  return check;
}

void TypedBox::addNote(const QString& text) {
  auto* note = new QLabel(text, this);
  note->setWordWrap(true);
  form_->addRow(note);
}

// Hiding the label leaves its old text in place, so the hidden flag, not the text, tells whether a
// refusal stands.
QString TypedBox::refusal() const { return refusal_->isHidden() ? QString() : refusal_->text(); }

void TypedBox::accept() {
  // Without a taker the reason is empty and the box simply closes.
  const std::string why = take_ ? take_() : std::string();
  if (why.empty()) return QDialog::accept();
  refusal_->setText(FromUtf8(why));
  refusal_->show();
}

}  // namespace editor
