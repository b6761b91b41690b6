#pragma once
// A frame's lamps as the editor shows them, read from the file's text.
//
// A frame written with all 96 digits shows each digit as it stands, weight
// digits 2 to 9 included. A frame written with fewer shows what the
// controller shows: the bits of its packet, since a short last group is
// read as a shorter number and the digits no longer sit on their lamps.

#include <cstddef>
#include <string_view>

#include "editor/show_document.h"
#include "sequence/frame_packet.h"

namespace editor {

// The packet's 96 bits, lamp 1 the highest bit of data byte 0.
Lamps LampsOfPacket(const sequence::FramePacket& packet);

// The lamps of the frame whose header line starts at `headerAt` in `text`
// (its lines may hold CRs), reading no further than `limit`; `packet` is
// what the player's parser encoded for it.
Lamps LampsOfBlock(std::string_view text, std::size_t headerAt, std::size_t limit, const sequence::FramePacket& packet);

}  // namespace editor
