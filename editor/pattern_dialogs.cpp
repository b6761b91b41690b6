/*
 * Makes the boxes that ask for pattern settings, for a lamp group and for a number of repeats. A
 * PatternBox is filled by add calls, each of which makes a widget, starts it at the value last
 * accepted under the same title and name, and files it by name in a map for its kind. value()
 * reads the widgets as they stand, so a listener to settingsChanged can fetch the current settings
 * while the box is open. LampGroupBox instead checks its text on OK and hands out the lamps read
 * then.
 */
#include "editor/pattern_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include "editor/editor_messages.h"
#include "editor/qt_text.h"

namespace editor {
namespace {

// The settings taken last, by box title and field name, for this run of the program.
std::map<std::string, int>& Remembered() {
  // Keys look like "Chase/gap", and each setting is kept as an int whatever its widget.
  static std::map<std::string, int> settings;
  return settings;
}

// Shared by all calls of AskRepeats and changed only when the question is answered with OK.
int lastRepeats = 1;

}  // namespace

PatternBox::PatternBox(QWidget* parent, const QString& title) : QDialog(parent), form_(new QFormLayout(this)) {
  setObjectName(QStringLiteral("patternBox"));
  // The title is also the first half of the key for remembered settings, so it must be set before
  // any field is added. Changing a title loses touch with what was stored under the old one.
  setWindowTitle(title);
}

// Looks up with find, as operator[] would enter a 0 that later hides the initial value.
int PatternBox::remembered(const char* name, int initial) const {
  const auto found = Remembered().find(Utf8(windowTitle()) + "/" + name);
  return found == Remembered().end() ? initial : found->second;
}

void PatternBox::remember() {
  const std::string title = Utf8(windowTitle()) + "/";
  for (const auto& [name, box] : numbers_) Remembered()[title + name] = box->value();
  // Stores the entry's value, not its position, so it still fits if the choices are listed in
  // another order.
  for (const auto& [name, box] : choices_) Remembered()[title + name] = box->currentData().toInt();
  for (const auto& [name, box] : ticks_) Remembered()[title + name] = box->isChecked() ? 1 : 0;
}

void PatternBox::addNumber(const char* name, const QString& label, int minimum, int maximum, int initial,
                           const QString& suffix, const QString& none) {
  auto* box = new QSpinBox(this);
  box->setObjectName(QString::fromLatin1(name));
  // The range comes before the value: a new QSpinBox stops at 99, and an initial 500 set first
  // would be cut down to that.
  box->setRange(minimum, maximum);
  box->setSuffix(suffix);
  // Shown in place of the number at the minimum; value() still gives the minimum itself.
  box->setSpecialValueText(none);
  box->setValue(remembered(name, initial));
  form_->addRow(label, box);
  numbers_[name] = box;
  // Connected after the initial value is set, so that filling the box sends no settingsChanged.
  connect(box, &QSpinBox::valueChanged, this, &PatternBox::settingsChanged);
}

void PatternBox::addChoice(const char* name, const QString& label, const std::vector<std::pair<QString, int>>& choices,
                           int initial) {
  auto* box = new QComboBox(this);
  box->setObjectName(QString::fromLatin1(name));
  for (const auto& [text, value] : choices) box->addItem(text, value);
  // findData gives -1 for a value no entry carries, and the first entry is taken then.
  const int index = box->findData(remembered(name, initial));
  box->setCurrentIndex(index < 0 ? 0 : index);
  form_->addRow(label, box);
  choices_[name] = box;
  connect(box, &QComboBox::currentIndexChanged, this, [this] {
    // Fields are greyed or freed before the signal goes out, so listeners find the box already
    // settled.
    updateEnabled();
    emit settingsChanged();
  });
}

void PatternBox::addTick(const char* name, const QString& label, bool initial) {
  auto* box = new QCheckBox(label, this);
  box->setObjectName(QString::fromLatin1(name));
  box->setChecked(remembered(name, initial ? 1 : 0) != 0);
  form_->addRow(box);
  ticks_[name] = box;
  connect(box, &QCheckBox::toggled, this, &PatternBox::settingsChanged);
}

// Greys a number field while the named choice stands at the given value. Ticks and choices cannot
// be greyed this way, as only numbers_ is searched for the field.
void PatternBox::disableWhen(const char* name, const char* choice, int value) {
  disabled_.push_back({name, {choice, value}});
  updateEnabled();
}

void PatternBox::updateEnabled() {
  for (const auto& [name, when] : disabled_) {
    const auto field = numbers_.find(name);
    const auto choice = choices_.find(when.first);
    // A rule whose field or choice is not there yet is passed over, and tried again on the next
    // change of a choice.
    if (field == numbers_.end() || choice == choices_.end()) continue;
    field->second->setEnabled(choice->second->currentData().toInt() != when.second);
  }
}

// Call it after the last add, since rows appear in the order they are added and the buttons belong
// at the bottom.
void PatternBox::finish() {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    // Remembered on OK alone, before the box closes; Cancel leaves the earlier settings in place.
    remember();
    accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  form_->addRow(buttons);
}

void PatternBox::setTarget(const QString& text) {
  // The label is made on the first call and found by its object name afterwards, so repeated calls
  // change the text without adding rows. Row 0 puts it above the fields even after finish().
  auto* label = findChild<QLabel*>(QStringLiteral("patternTarget"));
  if (label == nullptr) {
    label = new QLabel(this);
    label->setObjectName(QStringLiteral("patternTarget"));
    form_->insertRow(0, label);
  }
  label->setText(text);
}

// The maps are searched in turn, so a name should be used once in a box. An unknown name gives 0,
// just as a cleared tick does.
int PatternBox::value(const char* name) const {
  if (const auto number = numbers_.find(name); number != numbers_.end()) return number->second->value();
  if (const auto choice = choices_.find(name); choice != choices_.end()) return choice->second->currentData().toInt();
  if (const auto tick = ticks_.find(name); tick != ticks_.end()) return tick->second->isChecked() ? 1 : 0;
  return 0;
}

LampGroupBox::LampGroupBox(QWidget* parent, const std::vector<LampGroup>& groups, const std::vector<int>& lamps)
    : QDialog(parent), name_(new QComboBox(this)), lamps_(new QLineEdit(this)), problem_(new QLabel(this)) {
  setObjectName(QStringLiteral("lampGroupBox"));
  setWindowTitle(QStringLiteral("Lamp group"));
  auto* form = new QFormLayout(this);
  name_->setObjectName(QStringLiteral("groupName"));
  name_->setEditable(true);
  // Without this, pressing Enter in the editable list would add the typed name as an entry.
  name_->setInsertPolicy(QComboBox::NoInsert);
  // Each entry carries its lamps as text, ready to be put into the line below when it is chosen.
  for (const LampGroup& group : groups) name_->addItem(FromUtf8(group.name), FromUtf8(LampListText(group.lamps)));
  // Adding the first entry to an empty list selects it, so the selection and text are cleared to
  // start without a name.
  name_->setCurrentIndex(-1);
  name_->setEditText(QString());
  // Choosing a group there is shows its lamps, to change.
  connect(name_, &QComboBox::activated, this,
          [this](int index) { lamps_->setText(name_->itemData(index).toString()); });
  form->addRow(QStringLiteral("&Name:"), name_);
  lamps_->setObjectName(QStringLiteral("groupLamps"));
  lamps_->setText(FromUtf8(LampListText(lamps)));
  form->addRow(QStringLiteral("&Lamps:"), lamps_);
  auto* hint = new QLabel(FromUtf8(LampGroupPrompt()), this);
  hint->setWordWrap(true);
  form->addRow(hint);
  problem_->setObjectName(QStringLiteral("groupProblem"));
  problem_->setWordWrap(true);
  form->addRow(problem_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &LampGroupBox::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  form->addRow(buttons);
  name_->setFocus();
}

std::string LampGroupBox::name() const { return CleanGroupName(Utf8(name_->currentText())); }

// Gives what the last successful accept() read, not the text as it stands in the line.
std::vector<int> LampGroupBox::lamps() const { return read_; }

// Runs in place of QDialog's own accept, so a missing name or an unreadable list shows its problem
// and leaves the box open.
void LampGroupBox::accept() {
  if (name().empty()) {
    problem_->setText(QStringLiteral("Give the group a name."));
    return;
  }
  std::string reason;
  const auto read = ReadLampList(Utf8(lamps_->text()), &reason);
  if (!read) {
    problem_->setText(FromUtf8(BadLampListText(reason)));
    return;
  }
  // Stored before the dialog closes, so lamps() is ready for whoever is told of the acceptance.
  read_ = *read;
  QDialog::accept();
}

std::optional<int> AskRepeats(QWidget* parent) {
  bool ok = false;
  const int times = QInputDialog::getInt(parent, QStringLiteral("Repeat frames"),
                                         QStringLiteral("Times to repeat the selected frames after them:"), lastRepeats,
                                         1, 1000, 1, &ok);
  // The number comes back even when the question is cancelled, so ok decides whether it counts.
  if (!ok) return std::nullopt;
  lastRepeats = times;
  return times;
}

}  // namespace editor
