#include <windows.h>

#include "app/running_marker.h"

// In the global namespace, so an installer run by an administrator sees the
// programs every signed-in user runs. Every program opens the same mutex; it
// lasts while any of them holds it, and nobody needs to own it.
RunningMarker::RunningMarker() : handle_(CreateMutexW(nullptr, FALSE, L"Global\\Orvanelle-running")) {}

RunningMarker::~RunningMarker() {
  if (handle_ != nullptr) CloseHandle(handle_);
}
