#pragma once
// The song a show is set to, as the first "# music: FILE" line of the
// file's text before its first frame (sequence/song_reference.h reads it,
// for the player as here).

#include <optional>
#include <string>
#include <string_view>

namespace editor {

// The song the first music line of `top` names, as written.
std::optional<std::string> ReadSongLine(std::string_view top);

// `top` with its first music line naming `song` ("# music: " and the path),
// or taken away for an empty one. A new line goes at the very top (after the
// first line, if the file starts with a byte-order mark), ending as that
// line does. CR and LF in the path are dropped.
std::string WithSongLine(std::string_view top, std::string_view song);

}  // namespace editor
