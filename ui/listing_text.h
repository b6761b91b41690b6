#pragma once
// The loaded file's listing as the info box shows it.

#include <QString>

#include <string>

// The listing ends its lines with CR LF; the box breaks lines at its own
// newline. Comment lines are decoded in the system's locale encoding.
QString ToBoxText(const std::string& listing);
