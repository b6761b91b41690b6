#pragma once
// How long a show's loop is, for the song that starts over with it.

#include <chrono>
#include <cstddef>

#include "device/frame_player.h"

// The frames from `first` on as the player plays them: each for its delay,
// but never less than a packet time; zero when a frame holds (delay 0).
std::chrono::nanoseconds ShowLoop(const device::FramePlayer::Frames& frames, std::size_t first);
