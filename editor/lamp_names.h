#pragma once
// Lamp names as lines of the file's text before its first frame:
//
//   # lamp 17: porch left
//
// The player lists such a line like any comment, so a named show plays
// everywhere; a line the player does not take for a comment (one after a
// byte-order mark) names nothing. Lamps count from 1 in the file and from 0
// here.

#include <map>
#include <string>
#include <string_view>

namespace editor {

// The names the lines of `top` give; the first line naming a lamp wins.
std::map<int, std::string> ReadLampNames(std::string_view top);

// `top` with the lamp's name line written, changed or, for an empty name,
// taken away; later lines naming the same lamp go. A new line goes after the
// last name line, or at the very top (after the first line, if the file
// starts with a byte-order mark), ending as the line before it does. CR and
// LF in the name are dropped: a name is one line.
std::string WithLampName(std::string_view top, int lamp, std::string_view name);

}  // namespace editor
