#pragma once
// While one lives, other programs can tell that an Orvanelle program runs:
// on Windows it holds the named mutex "Global\Orvanelle-running", which the
// installer and the uninstaller look for before they replace or remove the
// programs' files (packaging/windows/orvanelle.nsi). Elsewhere it does nothing.
//
// One per program, made first in main and kept until main returns.

class RunningMarker {
 public:
  RunningMarker();
  ~RunningMarker();
  RunningMarker(const RunningMarker&) = delete;
  RunningMarker& operator=(const RunningMarker&) = delete;

 private:
  void* handle_ = nullptr;
};
