#pragma once
// A box that takes typed values: labelled fields, choices, and a line that
// says what is wrong with what was typed. OK reads the fields through the
// box's taker; a refusal is shown in the box, which stays open with
// everything as typed, so nothing typed is ever dropped or guessed at.
//
// The box is opened window-modal and returns at once; it deletes itself
// once closed.

#include <functional>
#include <string>

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace editor {

class TypedBox : public QDialog {
  Q_OBJECT

 public:
  TypedBox(QWidget* parent, const QString& title, const QString& objectName);

  // A field under a label whose & letter takes the focus to it.
  QLineEdit* addField(const QString& label, const QString& objectName, const QString& initial);
  // One of a group of choices.
  QRadioButton* addChoice(QButtonGroup* group, const QString& label, const QString& objectName, bool checked);
  QCheckBox* addCheck(const QString& label, const QString& objectName, bool checked);
  void addNote(const QString& text);

  // Reads the fields and acts; gives back why not, or nothing when done.
  void setTaker(std::function<std::string()> take) { take_ = std::move(take); }
  QString refusal() const;

  void accept() override;

 private:
  QFormLayout* form_;
  QLabel* refusal_;
  std::function<std::string()> take_;
};

}  // namespace editor
