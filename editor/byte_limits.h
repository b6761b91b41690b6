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

// No more than the bytes a frame made here adds to the saved show: its
// header and data lines in the house form, their ends, its separator line
// and the two LFs the block before it may owe.
std::size_t NewFrameBytesAtMost(const FrameContent& frame);

// Why an edit that puts `inserted` in the place of the `removeCount` frames
// from `first`, and adds `addedText` bytes of text (a lamp name), may not
// be made: the show it leaves would save larger than the loader takes, and
// the player, the checker and the editor itself would refuse it. Said in
// the loader's words, as the status bar says it; empty when it may be made.
// Every edit asks before it is made. The size bounds the frames and the
// lines too: the loader takes any count of either within it.
std::string EditRefusal(const ShowDocument& document, std::size_t first, std::size_t removeCount,
                        const std::vector<FrameContent>& inserted, std::size_t addedText = 0);
// The same for an edit that adds no more than `addedBytes` to the saved
// show, asked before the edit's frames are made (a repeat of many frames).
std::string GrowthRefusal(const ShowDocument& document, std::size_t addedBytes);

}  // namespace editor
