/*
 * Puts together the sentences and step names the editor shows about a show's song, from the
 * arguments alone, with no state kept between calls. A song's name goes in through text::ShownName
 * and a reason through text::WithoutFullStop, so that the sentence can run on after it. The
 * messages about the preview's sound share one ending, and a `beats` flag switches the wording
 * between beats and onsets.
 */
#include "editor/song_messages.h"

#include "text/shown_text.h"

namespace editor {
namespace {

// Begins with the full stop that ends the sentence before it, so the text it is joined to must
// bring none.
const std::string kPreviewPlaysOn =
    ". The preview plays on by its own clock; the next Play tries the song again.";

}  // namespace

std::string PreviewSongUnreadableMessage(std::string_view song, std::string_view what) {
  return "cannot play the song " + text::ShownName(song) + ": " + std::string(text::WithoutFullStop(what)) +
         kPreviewPlaysOn;
}

std::string PreviewNoOutputMessage(std::string_view song, std::string_view why) {
  // The reason stands in brackets here, so a full stop of its own would fall inside them, in
  // mid-sentence.
  return "cannot play the song " + text::ShownName(song) + ": there is no sound output (" +
         std::string(text::WithoutFullStop(why)) + ")" + kPreviewPlaysOn;
}

std::string PreviewLostOutputMessage(std::string_view song) {
  return "lost the sound output playing " + text::ShownName(song) + kPreviewPlaysOn;
}

std::string WaveformUnreadableMessage(std::string_view song, std::string_view what) {
  return "cannot show the song " + text::ShownName(song) + ": " + std::string(text::WithoutFullStop(what)) +
         "; set another with Music > Set song.";
}

std::string FindUnreadableMessage(bool beats, std::string_view song, std::string_view what) {
  return std::string(beats ? "cannot find the beats in " : "cannot find the onsets in ") + text::ShownName(song) +
         ": " + std::string(text::WithoutFullStop(what)) + "; set another with Music > Set song.";
}

std::string NoSongText() { return "The show names no song: set one with Music > Set song, or drop a song on the window."; }

std::string SongNotReadText(std::string_view song) {
  return "The song " + text::ShownName(song) + " is still being read; try again once its waveform is shown.";
}

std::string NoMarkAfterText(std::size_t frame) {
  return "No mark lies after the start of frame " + std::to_string(frame) +
         ": press M while the song plays, or find the beats.";
}

std::string FindingText(bool beats, std::string_view song) {
  return std::string(beats ? "Finding the beats in " : "Finding the onsets in ") + text::ShownName(song) + "...";
}

std::string FoundText(bool beats, std::size_t marks) {
  // Zero has a sentence of its own, so the line below chooses only between one and several: 2
  // onsets give "2 onsets found, each a mark."
  if (marks == 0) return beats ? "No beat found in the song." : "No onset found in the song.";
  return std::to_string(marks) + (beats ? (marks == 1 ? " beat" : " beats") : (marks == 1 ? " onset" : " onsets")) +
         " found, each a mark.";
}

std::string SetSongStepName() { return "Set song"; }
std::string AddMarkStepName() { return "Add mark"; }
std::string RemoveMarkStepName() { return "Remove mark"; }

std::string FoundMarksStepName(bool beats, std::size_t marks) {
  // One mark from a beat search gives "Find beats (1 mark)"; zero takes the plural.
  return std::string(beats ? "Find beats (" : "Find onsets (") + std::to_string(marks) +
         (marks == 1 ? " mark)" : " marks)");
}

std::string FramesFromMarksStepName(std::size_t frames) {
  return "Frames from marks over " + std::to_string(frames) + (frames == 1 ? " frame" : " frames");
}

std::string FitToSongStepName() { return "Fit to song"; }

}  // namespace editor
