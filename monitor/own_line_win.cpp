#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QList>
#include <QMessageBox>
#include <QSerialPortInfo>
#include <QStringList>
#include <QVBoxLayout>

#include "monitor/line_listener.h"
#include "monitor/monitor_messages.h"
#include "monitor/own_line.h"

namespace monitor {
namespace {

// "COM4 (USB Serial Device)" for the list; the port's name is the first word.
QString Choice(const QSerialPortInfo& port) {
  const QString about = port.description().isEmpty() ? port.manufacturer() : port.description();
  return about.isEmpty() ? port.portName() : QStringLiteral("%1 (%2)").arg(port.portName(), about);
}

// The port to listen on, and whether it is one end of a virtual null-modem
// pair: Windows names those as it names real ports and does not say how they
// carry bytes, so the user does. False when the choice was cancelled.
bool ChoosePort(const QStringList& choices, int& chosen, bool& virtualPort) {
  QDialog dialog;
  dialog.setWindowTitle(QStringLiteral("Orvanelle lamps"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* ports = new QComboBox;
  ports->addItems(choices);
  auto* label = new QLabel(QStringLiteral("Listen on the serial port:"));
  label->setBuddy(ports);
  auto* atOnce = new QCheckBox(QStringLiteral("One end of a &virtual null-modem pair (bytes arrive at once)"));
  atOnce->setChecked(virtualPort);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(label);
  layout->addWidget(ports);
  layout->addWidget(atOnce);
  layout->addWidget(buttons);
  if (dialog.exec() != QDialog::Accepted) return false;
  chosen = ports->currentIndex();
  virtualPort = atOnce->isChecked();
  return true;
}

}  // namespace

struct OwnLine::State {};

OwnLine::OwnLine() = default;
OwnLine::~OwnLine() = default;

bool OwnLine::Start(LineListener& listener, bool withWindow, bool virtualPort, std::string& device,
                    std::string& error) {
  if (!withWindow) {
    error = NoPortNamedMessage();
    return false;
  }
  const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
  if (ports.isEmpty()) {
    error = NoPortFoundMessage();
    QMessageBox::warning(nullptr, QStringLiteral("Orvanelle lamps"), QString::fromStdString(error));
    return false;
  }
  QStringList choices;
  for (const QSerialPortInfo& port : ports) choices << Choice(port);
  int chosen = 0;
  if (!ChoosePort(choices, chosen, virtualPort)) {
    error = NoPortChosenMessage();
    return false;
  }
  device = ports.at(chosen).portName().toStdString();
  std::string reason;
  if (!listener.Open(device, virtualPort, reason)) {
    error = CannotOpenMessage(device, reason);
    QMessageBox::warning(nullptr, QStringLiteral("Orvanelle lamps"), QString::fromStdString(error));
    return false;
  }
  return true;
}

bool OwnLine::madeHere() { return false; }

}  // namespace monitor
