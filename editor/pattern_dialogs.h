#pragma once
// The boxes that ask a pattern for its settings, and the box that names a
// lamp group. A pattern's box tells whenever a setting changes, so the
// window can show the pattern on the grid while the box is open; the
// settings last taken for a pattern are offered again next time.

#include <QDialog>
#include <QString>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editor/lamp_groups.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace editor {

class PatternBox : public QDialog {
  Q_OBJECT

 public:
  PatternBox(QWidget* parent, const QString& title);

  // Fields, each under a name its value is read by. `none`, when given, is
  // shown for the lowest value.
  void addNumber(const char* name, const QString& label, int minimum, int maximum, int initial,
                 const QString& suffix = {}, const QString& none = {});
  void addChoice(const char* name, const QString& label, const std::vector<std::pair<QString, int>>& choices,
                 int initial);
  void addTick(const char* name, const QString& label, bool initial);
  // The field `name` can be changed only while the choice `choice` is not `value`.
  void disableWhen(const char* name, const char* choice, int value);
  // The buttons, after the fields.
  void finish();
  // What the pattern goes over, said above the fields.
  void setTarget(const QString& text);

  int value(const char* name) const;

 signals:
  void settingsChanged();

 private:
  int remembered(const char* name, int initial) const;
  void remember();
  void updateEnabled();

  QFormLayout* form_;
  std::map<std::string, QSpinBox*> numbers_;
  std::map<std::string, QComboBox*> choices_;
  std::map<std::string, QCheckBox*> ticks_;
  std::vector<std::pair<std::string, std::pair<std::string, int>>> disabled_;
};

// Asks a group's name and lamps, offering the lamps given (from 0) and the
// groups there are to change. Refuses, in the box, lamps that do not read.
class LampGroupBox : public QDialog {
  Q_OBJECT

 public:
  LampGroupBox(QWidget* parent, const std::vector<LampGroup>& groups, const std::vector<int>& lamps);

  std::string name() const;
  std::vector<int> lamps() const;  // from 0; none to take the group away

  void accept() override;

 private:
  QComboBox* name_;
  QLineEdit* lamps_;
  QLabel* problem_;
  std::vector<int> read_;
};

std::optional<int> AskRepeats(QWidget* parent);

}  // namespace editor
