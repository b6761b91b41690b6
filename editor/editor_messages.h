#pragma once
// Every word the show editor says to the user, in one place: its boxes,
// its status bar and its standard error say the same. Names are UTF-8 and
// shown as the loader shows them (text/shown_text.h).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace editor {

inline constexpr const char* kProgramName = "orvanelle-editor";
// The application's name, which names the folder its recovery copies live in.
inline constexpr const char* kApplicationName = "Orvanelle";
inline constexpr const char* kWindowName = "Orvanelle show editor";
// The name a show has until it is saved.
inline constexpr const char* kUntitledName = "untitled.seq";
// What Save As offers for a show that was never saved.
inline constexpr const char* kSuggestedName = "show.seq";
inline constexpr const char* kFileFilter = "Sequence files (*.seq);;All files (*)";

// The command line: what --help prints, and what is wrong with one that
// cannot be taken ("orvanelle-editor: ... (see orvanelle-editor --help)").
std::string EditorUsage();
std::string BadArgumentsMessage(std::string_view what);
std::string UnknownOptionText(std::string_view option);
std::string TooManyFilesText();

// "cannot save chase.seq: the folder is gone; the show is still open here, unsaved"
std::string CannotSaveMessage(std::string_view fileName, std::string_view reason);
// The new file cannot keep all the old one had: each of `losses` as the
// words after "saving it" (show_file.h).
std::string SaveLosesQuestion(std::string_view fileName, const std::vector<std::string>& losses);

// Closing, opening or starting a new show over unsaved work.
std::string UnsavedChangesQuestion(std::string_view fileName);

// A recovery copy found at the start or on opening a file.
std::string RecoveryQuestion(std::string_view fileName);
// A copy that fails its check, or that the player would refuse, is not
// restored: it is kept aside as the file `keptAs` in `folder`.
std::string DamagedRecoveryMessage(std::string_view fileName, std::string_view damage, std::string_view keptAs,
                                   std::string_view folder);
// The recovery copy could not be written: the work is only in the window.
std::string CannotWriteRecoveryMessage(std::string_view reason);

// Another program changed the file while it was open.
std::string ChangedOnDiskReloadQuestion(std::string_view fileName);
std::string ChangedOnDiskUnsavedMessage(std::string_view fileName);
std::string OverwriteChangedQuestion(std::string_view fileName);

// Edits that cannot be made, in the status bar.
std::string KeepOneFrameText();
std::string NothingToPasteText();
// The clipboard holds lamps of the editor's own type that cannot be read.
std::string DamagedClipboardText(std::string_view reason);
// An edit would make a file the loader refuses (`what`, its words): it is not made.
std::string EditTooLargeText(std::string_view what);
std::string TooManyFramesText(std::size_t most);
// Repeat frames' box: how many times the frames fit.
std::string RepeatLimitText(std::size_t frames, std::uint64_t mostTimes, std::size_t mostFrames);

// What the boxes that take a value ask.
std::string DelayPrompt(std::size_t firstFrame, std::size_t frames);  // frame from 1
std::string LampNamePrompt(int lamp);                                 // lamp from 1

// Help ▸ About: the version, the licence and the libraries used.
std::string AboutText(std::string_view version, std::string_view toolkitVersion);

// The live output's state in the status bar.
std::string SendingText(std::string_view port);  // "Sending to the controller on /dev/ttyUSB0"
std::string NotSendingText();
// The editor tries the port once when sending is turned on, and lets go of
// it when it fails: sending is then off until it is turned on again.
// `reason` and `loss` are the port's own words (device/port_messages.h).
std::string ControllerCannotOpenText(std::string_view port, std::string_view reason);
std::string ControllerHeldByPlayerText(std::string_view port);
std::string ControllerLostText(std::string_view port, std::string_view loss);

// The names the Edit menu gives each step ("Undo Light 12 lamps").
std::string LightStepName(std::size_t lamps);
std::string DarkenStepName(std::size_t lamps);
std::string PaintStepName(std::size_t lamps);
std::string PatternStepName(std::string_view pattern, std::size_t frames);  // "Chase over 40 frames"
std::string InsertFrameStepName();
std::string RemoveFramesStepName(std::size_t frames);
std::string DelayStepName(std::size_t frames);
std::string DragDelayStepName(std::size_t frame);  // frame from 1
std::string RepeatStepName(std::size_t frames, int times);
std::string ShowLengthStepName(std::size_t frames);  // "Show length 4,800 frames"
std::string AppendStepName(std::size_t frames);
std::string PasteStepName(std::size_t frames);
std::string PasteLampsStepName(std::size_t lamps);
std::string CutStepName(std::size_t lamps);
std::string LampNameStepName(int lamp);  // lamp from 1
// "Flash over 40 frames, 12 of them split"
std::string FlashStepName(std::size_t frames, std::size_t split);
std::string LampGroupStepName(std::string_view group, bool removed);  // "Group porch", "Remove group porch"

// What a pattern's box goes over: "Frames 5 to 40, lamps 1-8, 17" and, for
// a group, "Frames 5 to 40, group porch: lamps 1-8, 17"; frames from 1.
std::string PatternTargetText(std::size_t firstFrame, std::size_t frames, std::string_view group,
                              std::string_view lamps);

// The lamp group box: what it asks, and why a list of lamps is refused.
std::string LampGroupPrompt();
std::string BadLampListText(std::string_view reason);

}  // namespace editor
