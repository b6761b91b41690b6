#pragma once
// Splitting a text into pieces at a one-character delimiter.
//
// A text with k delimiters has k + 1 pieces, numbered from 1: adjacent
// delimiters give empty pieces, and a leading or trailing delimiter gives an
// empty first or last piece. An empty text has no pieces at all. Lines of a
// sequence are the pieces at LF, the fields of a frame record the pieces at
// the field separator, and a frame's delay is piece 2 of its header at '@'.

#include <cstddef>
#include <string_view>

namespace sequence {

// The number of pieces of `text` split at `delimiter`; 0 for an empty text.
std::size_t CountFields(std::string_view text, char delimiter);

// Piece number `index` (from 1) of `text` split at `delimiter`. Callers ask
// only for an index from 1 to CountFields(); any other index gives an empty
// piece. The result views into `text`.
std::string_view GetField(std::string_view text, char delimiter, std::size_t index);

}  // namespace sequence
