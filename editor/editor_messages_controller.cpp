/*
 * Chooses the sentence for a port that failed, testing in turn for a missing name, a lost line, a
 * port the player holds and, last, any other opening problem; text crosses to UTF-8 for the
 * message functions and back to QString.
 */
#include "editor/editor_messages_controller.h"

#include "device/port_messages.h"
#include "editor/editor_messages.h"

namespace editor {
namespace {

// The player's program, as the system names the process that holds a port.
const QString kPlayerProgram = QStringLiteral("orvanelle");

std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace

QString ControllerFailureText(const device::SerialLink::Failure& failure) {
  // Must come first, as the other messages name the port.
  if (failure.unnamed) return device::EmptyPortNameMessage();
  const std::string port = Utf8(failure.port);
  std::string text;
  if (failure.lost) {
    // `problem` is not read for a lost line; `loss` tells why instead.
    text = ControllerLostText(port, Utf8(device::LineLossText(failure.loss, failure.systemText)));
  } else if (failure.problem.kind == device::OpenProblem::kInUse && failure.problem.holder == kPlayerProgram) {
    text = ControllerHeldByPlayerText(port);
  } else {
    text = ControllerCannotOpenText(port,
                                    Utf8(device::OpenProblemText(failure.port, failure.problem, failure.systemText)));
  }
  return QString::fromStdString(text);
}

}  // namespace editor
