#pragma once
// The loaded file's listing as the info box shows it.

#include <QString>

#include <string>

// The box never lays out more of one line than this: its layout time grows
// with the square of an unbroken line's length, so one long data line would
// stop the window for minutes.
inline constexpr qsizetype kLongestBoxLine = 4096;

// The listing ends its lines with CR LF; the box breaks lines at its own
// newline. Comment lines are read as UTF-8 where they are well-formed UTF-8,
// and in the system's locale encoding where they are not. A line
// longer than kLongestBoxLine is cut there and ends in
// "… (2,999,904 more characters)"; the box keeps one line per listing entry.
// A listing may be given a piece at a time, each ending at a line end: the
// pieces' box texts joined are the whole listing's.
QString ToBoxText(const std::string& listing);
