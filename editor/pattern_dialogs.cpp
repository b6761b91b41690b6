#include "editor/pattern_dialogs.h"

#include <limits>

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QInputDialog>
#include <QSpinBox>

namespace editor {
namespace {

ChaseSettings lastChase;
ChaseDirection lastFill = ChaseDirection::kForward;
ScatterSettings lastScatter;
int lastPlaces = 1;
int lastRepeats = 1;

QComboBox* DirectionBox(QWidget* parent, ChaseDirection chosen, bool bounce) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QStringLiteral("direction"));
  box->addItem(QStringLiteral("Forward (towards lamp 96)"), static_cast<int>(ChaseDirection::kForward));
  box->addItem(QStringLiteral("Backward (towards lamp 1)"), static_cast<int>(ChaseDirection::kBackward));
  if (bounce) box->addItem(QStringLiteral("Bounce"), static_cast<int>(ChaseDirection::kBounce));
  box->setCurrentIndex(box->findData(static_cast<int>(chosen)));
  return box;
}

// A box of fields with OK and Cancel; true when the user chose OK.
bool Ask(QDialog& dialog, QFormLayout& form) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  form.addRow(buttons);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace

std::optional<ChaseSettings> AskChase(QWidget* parent) {
  QDialog dialog(parent);
  dialog.setWindowTitle(QStringLiteral("Chase"));
  auto* form = new QFormLayout(&dialog);
  auto* run = new QSpinBox(&dialog);
  run->setObjectName(QStringLiteral("run"));
  run->setRange(1, kLamps);
  run->setValue(lastChase.run);
  form->addRow(QStringLiteral("Lamps lit at a time:"), run);
  QComboBox* direction = DirectionBox(&dialog, lastChase.direction, true);
  form->addRow(QStringLiteral("Direction:"), direction);
  if (!Ask(dialog, *form)) return std::nullopt;
  lastChase = {run->value(), static_cast<ChaseDirection>(direction->currentData().toInt())};
  return lastChase;
}

std::optional<ChaseDirection> AskFillDirection(QWidget* parent) {
  QDialog dialog(parent);
  dialog.setWindowTitle(QStringLiteral("Fill"));
  auto* form = new QFormLayout(&dialog);
  QComboBox* direction = DirectionBox(&dialog, lastFill, false);
  form->addRow(QStringLiteral("Direction:"), direction);
  if (!Ask(dialog, *form)) return std::nullopt;
  lastFill = static_cast<ChaseDirection>(direction->currentData().toInt());
  return lastFill;
}

std::optional<ScatterSettings> AskScatter(QWidget* parent) {
  QDialog dialog(parent);
  dialog.setWindowTitle(QStringLiteral("Random"));
  auto* form = new QFormLayout(&dialog);
  auto* percent = new QSpinBox(&dialog);
  percent->setObjectName(QStringLiteral("percent"));
  percent->setRange(0, 100);
  percent->setSuffix(QStringLiteral(" %"));
  percent->setValue(lastScatter.percent);
  form->addRow(QStringLiteral("Lamps lit:"), percent);
  auto* seed = new QSpinBox(&dialog);
  seed->setObjectName(QStringLiteral("seed"));
  seed->setRange(0, std::numeric_limits<int>::max());
  seed->setValue(static_cast<int>(lastScatter.seed));
  form->addRow(QStringLiteral("Seed (the same seed, the same lamps):"), seed);
  if (!Ask(dialog, *form)) return std::nullopt;
  lastScatter = {percent->value(), static_cast<std::uint32_t>(seed->value())};
  return lastScatter;
}

std::optional<int> AskPlaces(QWidget* parent, const char* title) {
  bool ok = false;
  const int places =
      QInputDialog::getInt(parent, QString::fromUtf8(title), QStringLiteral("Places (negative: towards lamp 1):"),
                           lastPlaces, -(kLamps - 1), kLamps - 1, 1, &ok);
  if (!ok) return std::nullopt;
  lastPlaces = places;
  return places;
}

std::optional<int> AskRepeats(QWidget* parent) {
  bool ok = false;
  const int times = QInputDialog::getInt(parent, QStringLiteral("Repeat frames"),
                                         QStringLiteral("Times to repeat the selected frames after them:"), lastRepeats,
                                         1, 1000, 1, &ok);
  if (!ok) return std::nullopt;
  lastRepeats = times;
  return times;
}

}  // namespace editor
