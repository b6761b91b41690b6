#pragma once
// How text from outside the program stands in a message: text quoted from a
// file, file names and port names.
//
// Messages are UTF-8 and always one line. A printable character of a file
// shows as UTF-8 reads it where it is well-formed UTF-8, and as the user's
// encoding reads it where it is not; one of a name as UTF-8 reads it (the
// loader has names in UTF-8); a control character is escaped (\0, \t, \n,
// \x1b) and anything else is shown by its code, so a name or a file can
// neither break the line nor reach a terminal raw. A text longer than a
// reader takes in at a glance is cut, and "…" marks the cut: quoted file text
// keeps its start, a name keeps its start and its end (where the file's own
// name is).

#include <cstddef>
#include <string>
#include <string_view>

namespace text {

// The most characters, "…" included, of a text quoted from a file and of a name.
inline constexpr std::size_t kLongestQuote = 48;
inline constexpr std::size_t kLongestName = 80;

// How a message shows one character of a file, given the bytes from it to
// the end of its line: "a blank", "a tab", "'x'", "'é'", "the character with code 8".
std::string DescribeCharacter(std::string_view from);

// A text from the file as it stands between quotes in a message. Only the
// part that is shown is ever looked at, so a text of any length costs the same.
std::string QuoteText(std::string_view text);

// A file's or a port's name, in UTF-8, as a message shows it. orvanelle-check names a
// file as it was given, so editors find it: escaped, but never cut.
std::string ShownName(std::string_view name, std::size_t longest = kLongestName);

// A reason the system gave, without the full stop and the line end it may
// end with, so a message can go on after it.
std::string_view WithoutFullStop(std::string_view reason);

// "cannot open NAME: reason", the one wording for a file or a port that
// cannot be had. `shownName` is as a message shows it already ("it", or
// what ShownName gives); the reason is taken without its full stop.
std::string CannotOpen(std::string_view shownName, std::string_view reason);

}  // namespace text
