#include "app/cut_short_guard.h"

// Windows reads the file into memory: there is no view to watch.
void WatchForCutShort(const char*, std::size_t, const std::string&, int) {}
