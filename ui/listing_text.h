#pragma once
// The loaded file's listing as the info box shows it.

#include <QString>

#include <string>

class QPlainTextEdit;

// The box never lays out more of one line than this: its layout time grows
// with the square of an unbroken line's length, so one long data line would
// stop the window for minutes.
inline constexpr qsizetype kLongestBoxLine = 4096;

// The listing ends its lines with CR LF; the box breaks lines at its own
// newline. Comment lines are decoded in the system's locale encoding. A line
// longer than kLongestBoxLine is cut there and ends in
// "… (2,999,904 more characters)"; the box keeps one line per listing entry.
QString ToBoxText(const std::string& listing);

// Replaces the box's text with the listing as ToBoxText gives it, a piece at
// a time, so that the whole listing is never held in wide characters beside
// the box's own copy. If memory runs out the box keeps its previous text and
// std::bad_alloc is passed on.
void ShowListing(QPlainTextEdit& box, const std::string& listing);
