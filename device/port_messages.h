#pragma once
// What the user reads when a serial port cannot be used.
//
// Each message is one line: the port as the user named it, what is wrong and
// what to do about it. The window's box and standard error show the same
// words, and the lamp monitor says the same of the ports it opens.

#include <chrono>

#include <QSerialPort>
#include <QString>

namespace device {

struct OpenProblem {
  enum Kind {
    kMissing,         // no device by that name
    kInUse,           // another program holds the port
    kStaleLock,       // a lock file left by a program that has ended, which this user may not remove
    kHeldAlone,       // opened for one program alone, though no running program holds its lock
    kNoPermission,    // the user may not open the device
    kNotASerialPort,  // a file, a FIFO, /dev/null: no serial calls can be made on it
    kOther,
  };
  Kind kind = kOther;
  QString lockFile;  // kStaleLock: the lock file's path
  QString holder;    // kHeldAlone: the program that has it open, where the system tells ("name (process 12)");
                     // kInUse: the program that holds its lock ("orvanelle"), where the system tells
};

// What a failed open of `device` (the port's name as opened) comes down to.
OpenProblem OpenProblemOf(QSerialPort::SerialPortError error, const QString& device);

// Who keeps `device` from opening, when the open was refused as busy: a lock
// file in the system's lock folder, where the system keeps them (Unix); or
// only that it is in use (Windows, where the system itself refuses a second
// opener).
OpenProblem PortHolder(const QString& device);

// The words after "cannot open PORT: ". `reason` is the system's own words;
// it is left out where ours say more.
QString OpenProblemText(const QString& port, const OpenProblem& problem, const QString& reason);

// Orvanelle's message when its port cannot be opened.
QString CannotOpenMessage(const QString& port, const OpenProblem& problem, const QString& reason);

// ORVANELLE_PORT is set, but to nothing: a mistake, not a wish for the first port.
QString EmptyPortNameMessage();

// Why a port that worked stopped.
enum class LineLoss {
  kEnded,  // hung up: the other end closed, or the adapter was pulled out of its line
  kGone,   // the device itself is no longer there, as when a USB adapter is pulled out
  kOther,  // anything else, told in the system's words
};

// What stopped a line that worked: `error` as the port reported it, on
// `device` (the port's name as opened). Unix and Windows tell it differently.
LineLoss LineLossOf(QSerialPort::SerialPortError error, const QString& device);

// "the line has ended", "the device is gone", or the system's words.
QString LineLossText(LineLoss loss, const QString& systemText);

// A port that worked and stopped, such as an adapter pulled out.
QString LostControllerMessage(const QString& port, LineLoss loss, const QString& systemText);

// A call into the port (opening it, most often) that has not come back
// after `waited`: its driver does not answer.
QString PortNotAnsweringMessage(const QString& port, std::chrono::seconds waited);

}  // namespace device
