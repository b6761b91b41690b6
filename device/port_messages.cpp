/*
 * Turns a port error into one line of text for the user, in two steps. OpenProblemOf first sorts a
 * failed open into a kind, asking PortHolder when the port is refused as busy; OpenProblemText
 * then words that kind, and CannotOpenMessage adds the port's name, advice and the retry notice.
 * Losses of a working port and stuck drivers have messages of their own. Names and system texts
 * from outside pass through the shown-text helpers before they are displayed.
 */
#include "device/port_messages.h"

#include <QFileInfo>

#include "device/port_name.h"
#include "device/port_words.h"
#include "device/serial_link.h"
#include "text/shown_text.h"

namespace device {
namespace {

// A port name comes from the environment and may hold anything: it is shown
// as the loader shows a file's name, so the message stays one whole line.
QString Printable(const QString& text) {
  // The view passed on points into these bytes, so they need a name that outlives the call.
  const QByteArray bytes = text.toUtf8();
  return QString::fromStdString(text::ShownName(std::string_view(bytes.constData(), bytes.size())));
}

// The system's text as one line, without the full stop it may end with.
QString SystemText(const QString& reason) {
  // WithoutFullStop returns a view, which may still point into these bytes; they must live until
  // fromUtf8 has copied the text.
  const QByteArray bytes = reason.toUtf8();
  const std::string_view said = text::WithoutFullStop(std::string_view(bytes.constData(), bytes.size()));
  return Printable(QString::fromUtf8(said.data(), static_cast<qsizetype>(said.size())));
}

// ". Orvanelle tries again every 2 seconds."
QString RetryText() {
  using std::chrono::seconds;
  // The cast to seconds below truncates, so an interval of 2500 ms would be announced as 2
  // seconds; this stops such a value at compile time.
  static_assert(SerialLink::kRetryInterval % seconds(1) == std::chrono::milliseconds::zero(),
                "the retry is told in whole seconds");
  const auto count = std::chrono::duration_cast<seconds>(SerialLink::kRetryInterval).count();
  return count == 1 ? QStringLiteral(". Orvanelle tries again every second.")
                    : QStringLiteral(". Orvanelle tries again every %1 seconds.").arg(count);
}

}  // namespace

// Only a permission error needs a look at the system, since it covers both missing rights and a
// port held by someone else; the other errors map straight to a kind.
OpenProblem OpenProblemOf(QSerialPort::SerialPortError error, const QString& device) {
  switch (error) {
    case QSerialPort::DeviceNotFoundError:
      return {OpenProblem::kMissing, {}, {}};
    case QSerialPort::UnsupportedOperationError:
      // The system refused the serial calls themselves ("Inappropriate
      // ioctl for device"): there is no serial port behind the name.
      return {OpenProblem::kNotASerialPort, {}, {}};
    case QSerialPort::PermissionError: {
#ifdef Q_OS_LINUX
      // Missing write permission is checked first, because a user without it would otherwise be
      // told to look for another program. A device that is writable, or no longer there, goes on
      // to PortHolder.
      const QFileInfo file(device);
      if (file.exists() && !file.isWritable()) return {OpenProblem::kNoPermission, {}, {}};
#endif
      // Locked or opened exclusively by someone else.
      return PortHolder(device);
    }
    default:
      return {OpenProblem::kOther, {}, {}};
  }
}

// The kinds with advice of their own return from inside the switch and ignore the reason; the
// missing device and the unknown error leave it and use the system's words.
QString OpenProblemText(const QString& port, const OpenProblem& problem, const QString& reason) {
  switch (problem.kind) {
    case OpenProblem::kInUse:
      return QStringLiteral("the port is in use by another program");
    case OpenProblem::kStaleLock: {
      // Both places marked %1 take this one argument, so the path named and the path in the
      // command are the same.
      const QString lock = Printable(problem.lockFile);
      return QStringLiteral("the port is locked by %1, which a program that has ended left behind, and this user "
                            "may not remove it; remove it with: sudo rm %1")
          .arg(lock);
    }
    case OpenProblem::kHeldAlone:
      // The holder is empty when the system would not tell, and the text below then describes the
      // likely causes instead of naming a program.
      if (!problem.holder.isEmpty()) {
        return QStringLiteral("the port is open for one program alone: %1 has it open, and a program that was "
                              "stopped may have left it so. Close %1 and start it again, or unplug the adapter and "
                              "plug it in again")
            .arg(Printable(problem.holder));
      }
      return QStringLiteral("the port is open for one program alone, though no running program holds its lock: "
                            "another program has it to itself, or one that was stopped left it so while something "
                            "still held the port (the program that made a pseudo-terminal, say). Close that "
                            "program, or unplug the adapter and plug it in again");
    case OpenProblem::kNoPermission:
      return QStringLiteral("permission denied. Add your user to the group that owns %1 (usually dialout: sudo "
                            "usermod -aG dialout $USER), then log in again")
          .arg(Printable(port));
    case OpenProblem::kNotASerialPort:
      return QStringLiteral("it is not a serial port; set %1 to the light controller's port (such as %2)")
          .arg(QLatin1String(kPortVariable), ExamplePortName());
    case OpenProblem::kMissing:
    case OpenProblem::kOther:
      break;
  }
  return SystemText(reason);
}

QString EmptyPortNameMessage() {
  // The default is taken from SystemPortName, not PortNameFor: with the variable set to nothing,
  // PortNameFor would return an empty name here.
  return QStringLiteral(
             "%1 is set, but names no port; set it to the light controller's port (such as %2), or unset "
             "it to use %3")
      .arg(QLatin1String(kPortVariable), ExamplePortName(), SystemPortName(1));
}

QString CannotOpenMessage(const QString& port, const OpenProblem& problem, const QString& reason) {
  // The port goes in as it is, because CannotOpenPortText makes the name printable itself.
  QString message = QString::fromStdString(
      CannotOpenPortText(port.toStdString(), OpenProblemText(port, problem, reason).toStdString()));
  // Only the missing device gets its advice here, since its reason is the system's text. That text
  // has lost its full stop, so the sentence added can begin with one.
  if (problem.kind == OpenProblem::kMissing) {
    message += QStringLiteral(". Connect the light controller, or set %1 to its device (such as %2)")
                   .arg(QLatin1String(kPortVariable), ExamplePortName());
  }
  return message + RetryText();
}

QString LineLossText(LineLoss loss, const QString& systemText) {
  switch (loss) {
    case LineLoss::kEnded:
      return QStringLiteral("the line has ended");
    case LineLoss::kGone:
      return QStringLiteral("the device is gone");
    case LineLoss::kOther:
      break;
  }
  return SystemText(systemText);
}

QString LostControllerMessage(const QString& port, LineLoss loss, const QString& systemText) {
  // Both texts go in with a single arg call, so a %2 inside the port's name is not mistaken for
  // the place of the reason.
  return QStringLiteral("lost the light controller on %1: %2. Orvanelle reconnects as soon as the port is back.")
      .arg(Printable(port), LineLossText(loss, systemText));
}

QString PortNotAnsweringMessage(const QString& port, std::chrono::seconds waited) {
  // An empty name is replaced by the first port's, looked up through PortNameFor so that the
  // environment variable still counts.
  return QStringLiteral("the light controller's port %1 has not answered for %2 seconds: its driver is stuck. Unplug "
                        "the adapter and plug it in again, or restart the computer; the lamps stay as they are "
                        "until the port answers.")
      .arg(Printable(port.isEmpty() ? PortNameFor(1) : port))
      .arg(waited.count());
}

}  // namespace device
