#include <windows.h>

#include <cstdio>

#include "app/parent_console.h"

namespace {

bool Unconnected(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  return handle == nullptr || handle == INVALID_HANDLE_VALUE || GetFileType(handle) == FILE_TYPE_UNKNOWN;
}

}  // namespace

// Windows gives a window program no console of its own, but Wine hands it its
// parent's; either way it ends up with none.
void LeaveConsole() { FreeConsole(); }

void UseParentConsole() {
  const bool output = Unconnected(STD_OUTPUT_HANDLE);
  const bool error = Unconnected(STD_ERROR_HANDLE);
  if (!output && !error) return;
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;  // started from Explorer: nobody to tell
  if (output) std::freopen("CONOUT$", "w", stdout);
  if (error) std::freopen("CONOUT$", "w", stderr);
}
