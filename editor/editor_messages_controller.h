#pragma once
// The editor's words for a controller it could not have or has lost, made
// from what the port said (editor_messages.h holds the words themselves).

#include <QString>

#include "device/serial_link.h"

namespace editor {

QString ControllerFailureText(const device::SerialLink::Failure& failure);

}  // namespace editor
