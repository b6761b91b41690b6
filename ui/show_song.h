#pragma once
// The song a loaded show names, where the player finds it, and how long the
// show's loop is against it.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "device/frame_player.h"

struct ShowSong {
  std::filesystem::path path;  // as the system names it
  std::string shownName;       // as the user is told of it
};

// The song named by a "# music: FILE" line among the leading comments of
// `sequenceText`, loaded from `showFile`: a relative path is taken from the
// show's folder.
std::optional<ShowSong> SongOfShow(const std::string& sequenceText, const std::filesystem::path& showFile);

// The show's loop as the frames play it: each frame for its delay, but
// never less than a packet time; zero when a frame holds (delay 0).
std::chrono::nanoseconds ShowLoop(const device::FramePlayer::Frames& frames, std::size_t first);
