#pragma once
// What the user reads when the controller's port cannot be used.
//
// Each message is one line: the port as the user named it, what is wrong and
// what to do about it. The window's box and standard error show the same
// words.

#include <QString>

namespace device {

enum class OpenProblem {
  kMissing,       // no device by that name
  kInUse,         // another program holds the port
  kNoPermission,  // the user may not open the device
  kOther,
};

// `reason` is the system's own words; it is left out where ours say more.
QString CannotOpenMessage(const QString& port, OpenProblem problem, const QString& reason);

// A port that worked and stopped, such as an adapter pulled out.
QString LostControllerMessage(const QString& port, const QString& reason);

}  // namespace device
