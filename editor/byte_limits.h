#pragma once
// Keeping an edited frame playable. Each group of eight lamps is sent as one
// byte, a weight digit 2 to 9 counting that many times its place's weight; a
// loaded file never holds a group above 255, but lighting a lamp beside a
// weight digit can push one there ("02000000" is 128; lighting lamp 1 makes
// "12000000", 256), and the player would refuse the file.

#include "editor/show_document.h"
#include "sequence/frame_packet.h"

namespace editor {

// Whether the player takes the frame as it is: a delay of 0 or more, digits
// 0 to 9, no group above 255.
bool Playable(const FrameContent& frame);

// `wanted` with every group the player would refuse made playable: the
// lamps the edit left alone become the 0 and 1 the controller showed before
// it (`before`, what the frame held, and `shown`, its packet, given for an
// edit of a frame that was there); should the group still be too large,
// each of its lit lamps becomes a 1. Delays below 0 become 0 and digits
// above 9 become 1.
FrameContent WithinByteLimits(FrameContent wanted, const FrameContent* before, const sequence::FramePacket* shown);

}  // namespace editor

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace editor {

// The most frames a show may have here: two million (some 200 MB of
// frames, before the undo step's copies), so an edit stops there, not at
// the memory running out. The loader takes files up to
// sequence::kLargestFileBytes.
inline constexpr std::size_t kMostFrames = 2000000;

// Why an edit that puts `inserted` in the place of the `removeCount` frames
// from `first`, and adds `addedText` bytes of text (a lamp name), may not
// be made: the show it leaves would have more than kMostFrames, or would
// save larger than the loader takes (said in the loader's words), as the
// status bar says it. Empty
// when it may. Every edit asks before it is made, so no edit leaves a show
// that the player, the checker or the editor itself would refuse.
std::string EditRefusal(const ShowDocument& document, std::size_t first, std::size_t removeCount,
                        const std::vector<FrameContent>& inserted, std::size_t addedText = 0);

}  // namespace editor
