#include "app/running_marker.h"

// Nothing on Linux looks for it: the package manager replaces running programs safely.
RunningMarker::RunningMarker() = default;
RunningMarker::~RunningMarker() = default;
