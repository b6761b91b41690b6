#include <QInputDialog>
#include <QList>
#include <QMessageBox>
#include <QSerialPortInfo>
#include <QStringList>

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

}  // namespace

struct OwnLine::State {};

OwnLine::OwnLine() = default;
OwnLine::~OwnLine() = default;

bool OwnLine::Start(LineListener& listener, bool withWindow, std::string& device, std::string& error) {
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
  bool chosen = false;
  const QString choice =
      QInputDialog::getItem(nullptr, QStringLiteral("Orvanelle lamps"), QStringLiteral("Listen on the serial port:"),
                            choices, 0, false, &chosen);
  if (!chosen) {
    error = NoPortChosenMessage();
    return false;
  }
  device = ports.at(choices.indexOf(choice)).portName().toStdString();
  std::string reason;
  if (!listener.Open(device, reason)) {
    error = CannotOpenMessage(device, reason);
    QMessageBox::warning(nullptr, QStringLiteral("Orvanelle lamps"), QString::fromStdString(error));
    return false;
  }
  return true;
}

bool OwnLine::madeHere() { return false; }

}  // namespace monitor
