#pragma once
// The process's standard output as a sink for the dump: each line written
// straight to the system in one write, with no stream buffer between, so a
// failed line is known at once and nothing is left over to be joined to the
// next. A line the system takes only part of has its rest written at once,
// or the reason reported.
//
// Unix: a reader that has gone from a pipe is a failed write ("Broken pipe"),
// not the end of the program. One file per platform.

#include <memory>

#include "monitor/dump_printer.h"

namespace monitor {

std::unique_ptr<LineSink> StandardOutput();

}  // namespace monitor
