/*
 * Builds the editor's texts by joining fixed words with the names, counts and reasons the caller
 * hands in; nothing is stored, so calls may come in any order. File, port and option names pass
 * through text::ShownName, while reasons, losses, pattern names and group names go in as given.
 * Frame and lamp numbers are printed without an offset, so a caller that counts from 0 adds 1
 * first.
 */
#include "editor/editor_messages.h"

#include "text/shown_text.h"

namespace editor {
namespace {

std::string Name(std::string_view fileName) { return text::ShownName(fileName); }

// "1 frame", "3 frames"
std::string Count(std::size_t count, const char* one, const char* many) {
  // Only 1 takes the singular, so an empty count reads "0 frames". Digits are not grouped: 4800
  // gives "4800 frames".
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

std::string EditorUsage() {
  return "Usage: orvanelle-editor [FILE]\n"
         "Writes light sequences on a grid of lamps across time. Opens FILE, or starts a new show.\n";
}

// The result has no line break at its end, unlike EditorUsage, so whoever prints it adds one.
std::string BadArgumentsMessage(std::string_view what) {
  return std::string(kProgramName) + ": " + std::string(what) + " (see orvanelle-editor --help)";
}

std::string UnknownOptionText(std::string_view option) {
  return "there is no option " + text::ShownName(option) + "; a file whose name starts with - goes after --";
}

std::string TooManyFilesText() { return "it opens one file at a time; name one"; }

// `reason` lands between a colon and a semicolon, so it reads well only as a clause with no full
// stop. The other messages that take a reason are built the same way.
std::string CannotSaveMessage(std::string_view fileName, std::string_view reason) {
  return "cannot save " + Name(fileName) + ": " + std::string(reason) + "; the show is still open here, unsaved";
}

std::string SaveLosesQuestion(std::string_view fileName, const std::vector<std::string>& losses) {
  std::string question = "Saving " + Name(fileName) + " ";
  // Losses a, b and c give "a, b, and c"; two give "a, and b", and a single one gets no comma. An
  // empty list would leave a sentence without its verb, so there must be at least one.
  for (std::size_t i = 0; i < losses.size(); ++i) {
    if (i > 0) question += i + 1 == losses.size() ? ", and " : ", ";
    question += losses[i];
  }
  return question + ". Save it anyway?";
}

// All four arguments are string views, so a swapped pair still compiles: the show's name comes
// first, then the damage, then the kept file and its folder.
std::string DamagedRecoveryMessage(std::string_view fileName, std::string_view damage, std::string_view keptAs,
                                   std::string_view folder) {
  return "the recovery copy of unsaved work on " + Name(fileName) + " is damaged: " + std::string(damage) +
         "; it is not restored, and is kept aside as " + text::ShownName(keptAs) + " in " + text::ShownName(folder) +
         " for a look in a text editor";
}

std::string UnsavedChangesQuestion(std::string_view fileName) {
  return Name(fileName) + " has changes that are not saved. Save them?";
}

std::string RecoveryQuestion(std::string_view fileName) {
  return "Unsaved work on " + Name(fileName) +
         " was kept when the editor last ended without saving it. Restore it, or discard it?";
}

std::string CannotWriteRecoveryMessage(std::string_view reason) {
  return "cannot keep a recovery copy of the unsaved work: " + std::string(reason) + "; save the show to keep it";
}

std::string ChangedOnDiskReloadQuestion(std::string_view fileName) {
  return Name(fileName) + " was changed by another program. Open it again as it is now?";
}

// Tells and does not ask, as nothing is decided yet; OverwriteChangedQuestion has the words for
// the choice at the save.
std::string ChangedOnDiskUnsavedMessage(std::string_view fileName) {
  return Name(fileName) +
         " was changed by another program, and the show here has unsaved changes; saving will ask before it "
         "overwrites the file";
}

std::string OverwriteChangedQuestion(std::string_view fileName) {
  return Name(fileName) + " was changed by another program since it was opened here. Overwrite it with this show?";
}

std::string KeepOneFrameText() { return "a show keeps at least one frame; select fewer frames to remove"; }
std::string NothingToPasteText() { return "the clipboard holds no lamps and no frames to paste"; }

std::string TooManyFramesText(std::size_t most) {
  return "that would make the show longer than " + std::to_string(most) + " frames; make fewer frames";
}
std::string DamagedClipboardText(std::string_view reason) {
  return "the clipboard's lamps cannot be pasted: " + std::string(reason) + "; copy them again";
}
std::string EditTooLargeText(std::string_view what) {
  return "that edit is not made, as the show would no longer load: " + std::string(what) +
         "; make a smaller edit, or split the show in two";
}

// `firstFrame` counts only for a single frame: 5 and 1 give "Delay of frame 5", while 5 and 3 give
// "Delay of the 3 selected frames".
std::string DelayPrompt(std::size_t firstFrame, std::size_t frames) {
  if (frames == 1) return "Delay of frame " + std::to_string(firstFrame) + " in milliseconds:";
  return "Delay of the " + std::to_string(frames) + " selected frames in milliseconds:";
}
std::string LampNamePrompt(int lamp) { return "Name of lamp " + std::to_string(lamp) + " (empty: no name):"; }

std::string SendingText(std::string_view port) {
  return port.empty() ? "Sending to the controller" : "Sending to the controller on " + text::ShownName(port);
}
std::string NotSendingText() { return "Not sending to the controller"; }

namespace {
// Joins two halves: before it comes what went wrong, after it the condition for turning sending on
// again, so it begins with a semicolon and ends with a space. The left side of each join must be a
// std::string, since two character pointers cannot be added.
constexpr const char* kSendingIsOff = "; sending to the controller is off: turn it on again (Ctrl+L) ";
}  // namespace

std::string ControllerCannotOpenText(std::string_view port, std::string_view reason) {
  return text::CannotOpen(text::ShownName(port), reason) + kSendingIsOff + "when the port can be had";
}

// Takes no reason from the port, as the holder is known; the advice differs too, since waiting for
// the port alone would not free it.
std::string ControllerHeldByPlayerText(std::string_view port) {
  return text::CannotOpen(text::ShownName(port), "Orvanelle is playing on it") + kSendingIsOff +
         "once Orvanelle is closed or plays on another port";
}

std::string ControllerLostText(std::string_view port, std::string_view loss) {
  return "lost the light controller on " + text::ShownName(port) + ": " + std::string(loss) + kSendingIsOff +
         "once the port is back";
}

std::string LightStepName(std::size_t lamps) { return "Light " + Count(lamps, "lamp", "lamps"); }
std::string DarkenStepName(std::size_t lamps) { return "Darken " + Count(lamps, "lamp", "lamps"); }
std::string PaintStepName(std::size_t lamps) { return "Paint " + Count(lamps, "lamp", "lamps"); }
// The pattern's name opens the step's name, so it should come with its capital, as FlashStepName
// passes "Flash".
std::string PatternStepName(std::string_view pattern, std::size_t frames) {
  return std::string(pattern) + " over " + Count(frames, "frame", "frames");
}
std::string InsertFrameStepName() { return "Insert frame"; }
std::string RemoveFramesStepName(std::size_t frames) { return "Remove " + Count(frames, "frame", "frames"); }
std::string DelayStepName(std::size_t frames) { return "Set delay of " + Count(frames, "frame", "frames"); }
std::string DragDelayStepName(std::size_t frame) { return "Drag delay of frame " + std::to_string(frame); }
// The two numbers get their plurals apart: 4 frames and 1 give "Repeat 4 frames 1 time".
std::string RepeatStepName(std::size_t frames, int times) {
  return "Repeat " + Count(frames, "frame", "frames") + " " + std::to_string(times) + (times == 1 ? " time" : " times");
}
std::string PasteStepName(std::size_t frames) { return "Paste " + Count(frames, "frame", "frames"); }
std::string PasteLampsStepName(std::size_t lamps) { return "Paste " + Count(lamps, "lamp", "lamps"); }
std::string CutStepName(std::size_t lamps) { return "Cut " + Count(lamps, "lamp", "lamps"); }
std::string LampNameStepName(int lamp) { return "Name lamp " + std::to_string(lamp); }

// With no frame split the tail is left off, so 40 and 0 give just "Flash over 40 frames".
std::string FlashStepName(std::size_t frames, std::size_t split) {
  std::string name = PatternStepName("Flash", frames);
  if (split > 0) name += ", " + std::to_string(split) + " of them split";
  return name;
}
std::string LampGroupStepName(std::string_view group, bool removed) {
  return (removed ? "Remove group " : "Group ") + std::string(group);
}
std::string LampGroupPrompt() {
  return "Lamps from 1, such as 1-8, 17, 20-24. A name the show has already changes that group; no lamps take it "
         "away.";
}
// The range 1 to 96 is written into the words and not taken from a constant, so a change in the
// number of lamps must be made here as well.
std::string BadLampListText(std::string_view reason) {
  return "cannot take those lamps: " + std::string(reason) + "; write lamps from 1 to 96, such as 1-8, 17, 20-24";
}

std::string PatternTargetText(std::size_t firstFrame, std::size_t frames, std::string_view group,
                              std::string_view lamps) {
  // The last frame is counted in, hence the - 1: first frame 5 and 36 frames give 5 + 36 - 1 = 40,
  // "Frames 5 to 40". `frames` must be at least 1, or the range would run backwards.
  std::string text = frames == 1 ? "Frame " + std::to_string(firstFrame)
                                 : "Frames " + std::to_string(firstFrame) + " to " +
                                       std::to_string(firstFrame + frames - 1);
  // An empty group name means the lamps were not chosen through a group; `lamps` is a list already
  // put into words.
  text += group.empty() ? ", lamps " : ", group " + std::string(group) + ": lamps ";
  return text + std::string(lamps);
}

}  // namespace editor

namespace editor {

std::string ShowLengthStepName(std::size_t frames) { return "Show length " + Count(frames, "frame", "frames"); }
std::string AppendStepName(std::size_t frames) { return "Append " + Count(frames, "frame", "frames"); }

// Both limits are printed as given; the caller must work them out so that they agree.
std::string RepeatLimitText(std::size_t frames, std::uint64_t mostTimes, std::size_t mostFrames) {
  return "The " + Count(frames, "frame", "frames") + " can be repeated up to " + std::to_string(mostTimes) +
         " times: a show holds at most " + std::to_string(mostFrames) + " frames.";
}

// The toolkit's version comes in as text, which keeps this code free of Qt headers.
std::string AboutText(std::string_view version, std::string_view toolkitVersion) {
  return std::string(kWindowName) + " " + std::string(version) +
         "\n\nWrites light sequences for Orvanelle's light controller.\n\n"
         "Licence: MIT License. Copyright (c) 2026 The Orvanelle developers.\n\n"
         "Libraries used: Qt " +
         std::string(toolkitVersion) + " (Widgets, Serial Port), under the GNU LGPL version 3.";
}

}  // namespace editor
