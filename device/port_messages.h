#pragma once
// What the user reads when a serial port cannot be used.
//
// Each message is one line: the port as the user named it, what is wrong and
// what to do about it. The window's box and standard error show the same
// words, and the lamp monitor says the same of the ports it opens.

#include <QSerialPort>
#include <QString>

namespace device {

enum class OpenProblem {
  kMissing,       // no device by that name
  kInUse,         // another program holds the port
  kNoPermission,  // the user may not open the device
  kOther,
};

// What a failed open of `device` (the port's name as opened) comes down to.
OpenProblem OpenProblemOf(QSerialPort::SerialPortError error, const QString& device);

// The words after "cannot open PORT: ". `reason` is the system's own words;
// it is left out where ours say more.
QString OpenProblemText(const QString& port, OpenProblem problem, const QString& reason);

// Orvanelle's message when its port cannot be opened.
QString CannotOpenMessage(const QString& port, OpenProblem problem, const QString& reason);

// A port that worked and stopped, such as an adapter pulled out.
QString LostControllerMessage(const QString& port, const QString& reason);

}  // namespace device
