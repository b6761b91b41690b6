#pragma once
// What the show editor says about the show's song and its marks: its boxes
// and its status bar show these words as they are.

#include <cstddef>
#include <string>
#include <string_view>

namespace editor {

inline constexpr const char* kSongFileFilter =
    "Songs (*.mp3 *.wav *.flac *.ogg *.oga *.opus);;All files (*)";

// Why the song is not heard with the preview: it cannot be read, there is no
// sound output, or the output went away. The preview plays on by its clock.
std::string PreviewSongUnreadableMessage(std::string_view song, std::string_view what);
std::string PreviewNoOutputMessage(std::string_view song, std::string_view why);
std::string PreviewLostOutputMessage(std::string_view song);
// The waveform cannot be shown, or the beats found: the song cannot be read.
std::string WaveformUnreadableMessage(std::string_view song, std::string_view what);
std::string FindUnreadableMessage(bool beats, std::string_view song, std::string_view what);

// Asked for without a song, or before the song is read.
std::string NoSongText();
std::string SongNotReadText(std::string_view song);
// Frames from marks with no mark after the first frame's start (frame from 1).
std::string NoMarkAfterText(std::size_t frame);
// The search under way, and what it found.
std::string FindingText(bool beats, std::string_view song);
std::string FoundText(bool beats, std::size_t marks);

// The names the Edit menu gives each step.
std::string SetSongStepName();
std::string AddMarkStepName();
std::string RemoveMarkStepName();
std::string FoundMarksStepName(bool beats, std::size_t marks);
std::string FramesFromMarksStepName(std::size_t frames);
std::string FitToSongStepName();

}  // namespace editor
