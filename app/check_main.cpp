// orvanelle-check: reads sequence files with the window's own loader and
// says what it would say, in the form editors and scripts read:
//
//   chase.seq:14:3: error: 'x' is not a binary digit; ...
//   chase.seq:6: warning: this frame is skipped because ...
//   chase.seq: 12 frames, one loop 3.40 s
//   chase.seq: song: music/carol.mp3 (MP3, 44100 Hz, stereo, 3:07.412)
//
// Everything goes to standard output in file order; a usage error goes to
// standard error. Exit status: 0 when every file loads, 1 when one is
// refused, 2 for a usage error, 3 when the output could not all be written
// (a full disk, say): a script must not take a cut report for a clean one.

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/check_song.h"
#include "app/console.h"
#include "sequence/load_messages.h"
#include "text/number_text.h"
#include "sequence/sequence_file.h"
#include "text/shown_text.h"

namespace {

constexpr int kAllLoaded = 0;
constexpr int kRefused = 1;
constexpr int kUsageError = 2;
constexpr int kOutputFailed = 3;

const char kUsage[] =
    "usage: orvanelle-check [--packets] FILE...\n"
    "Loads each sequence file as Orvanelle does and prints what Orvanelle would say of it:\n"
    "  FILE:LINE:COLUMN: error: ...   the file is refused\n"
    "  FILE:LINE: warning: ...        the file plays, maybe not as meant\n"
    "  FILE: N frames, one loop S s   the file loads\n"
    "  FILE: song: PATH (FORMAT, RATE Hz, CHANNELS, M:SS.MMM)\n"
    "                                 the song it names in a '# music: PATH' line\n"
    "  --packets   also print each frame's delay and its 13 bytes as 26 hex digits, one line\n"
    "              a frame, as orvanelle-monitor --dump prints them\n"
    "  --help      print this and stop\n"
    "Exit status: 0 when every file loads, 1 when one is refused, 2 for a usage error,\n"
    "3 when the output could not be written.\n";

// The system's error number of the first write that failed, 0 while none has.
int outputError = 0;

void NoteOutputError() {
  if (outputError == 0) outputError = errno != 0 ? errno : EIO;
}

void Print(const std::string& line) {
  errno = 0;
  if (!WriteOut(line + "\n")) NoteOutputError();
}

// `status`, unless the output did not all reach its place.
int Finish(int status) {
  errno = 0;
  if (std::fflush(stdout) != 0) NoteOutputError();
  if (outputError == 0) return status;
  WriteError("orvanelle-check: " +
             sequence::CannotWriteOutputText(std::generic_category().message(outputError)) + "\n");
  return kOutputFailed;
}

// The file as it was given, so editors find it; escaped, so a name cannot
// break the line.
std::string Place(const std::string& file, std::size_t line, std::size_t column) {
  std::string place = text::ShownName(file, std::numeric_limits<std::size_t>::max());
  if (line > 0) place += ":" + std::to_string(line);
  if (column > 0) place += ":" + std::to_string(column);
  return place;
}

// The packet in the form orvanelle-monitor --dump prints it, so the two compare.
std::string PacketLine(const std::string& file, std::size_t frame, const sequence::EncodedFrame& encoded) {
  return Place(file, 0, 0) + ": frame " + std::to_string(frame) + ": " + std::to_string(encoded.delayMs) +
         " ms: " + text::HexDigits(encoded.packet.data(), encoded.packet.size());
}

// True when the file loads.
bool Check(const std::string& file, bool packets, const std::string& decimalSeparator) {
  const sequence::LoadOutcome outcome = sequence::LoadSequenceFile(std::filesystem::u8path(file), decimalSeparator);
  if (outcome.status != sequence::LoadOutcome::Status::kLoaded) {
    const std::string what = outcome.what.empty() ? sequence::CannotOpenText(sequence::kNoSuchFile) : outcome.what;
    Print(Place(file, outcome.line, outcome.column) + ": error: " + what);
    return false;
  }
  const std::filesystem::path path = std::filesystem::u8path(file);
  const SongFindings song = CheckSong(file, path, outcome.sequence);
  // The song's findings among the loader's, in line order.
  std::vector<sequence::LoadWarning> warnings = outcome.sequence.warnings;
  for (const sequence::LoadWarning& finding : song.warnings) {
    const auto byLine = [](std::size_t line, const sequence::LoadWarning& w) { return line < w.line; };
    warnings.insert(std::upper_bound(warnings.begin(), warnings.end(), finding.line, byLine), finding);
  }
  for (const sequence::LoadWarning& warning : warnings) {
    Print(Place(file, warning.line, 0) + ": warning: " + warning.text);
  }
  if (const std::size_t leftOut = outcome.sequence.warningsLeftOut) {
    Print(Place(file, 0, 0) + ": warning: " + sequence::FindingsLeftOutText(leftOut));
  }
  Print(Place(file, 0, 0) + ": " + sequence::SummaryText(outcome.sequence.encoded, decimalSeparator));
  if (!song.summary.empty()) Print(Place(file, 0, 0) + ": " + song.summary);
  if (packets) {
    for (std::size_t i = 1; i < outcome.sequence.encoded.size(); ++i) {
      Print(PacketLine(file, i, outcome.sequence.encoded[i]));
    }
  }
  return true;
}

int UsageError(const std::string& what) {
  WriteError("orvanelle-check: " + what + "\n" + kUsage);
  return kUsageError;
}

}  // namespace

int main(int argc, char* argv[]) {
  // Delays are read, and figures shown, in the user's notation; characters
  // outside ASCII are shown as the user's encoding reads them.
  std::setlocale(LC_ALL, "");
  FailWritesToAGoneReader();
  const std::string decimalSeparator = std::localeconv()->decimal_point;

  bool packets = false;
  bool optionsDone = false;
  std::vector<std::string> files;
  for (const std::string& arg : ProgramArguments(argc, argv)) {
    if (!optionsDone && arg == "--") {
      optionsDone = true;
    } else if (!optionsDone && arg == "--packets") {
      packets = true;
    } else if (!optionsDone && (arg == "--help" || arg == "-h")) {
      errno = 0;
      if (!WriteOut(kUsage)) NoteOutputError();
      return Finish(kAllLoaded);
    } else if (!optionsDone && arg.size() > 1 && arg.front() == '-') {
      return UsageError("unknown option '" + text::QuoteText(arg) + "'");
    } else {
      files.emplace_back(arg);
    }
  }
  if (files.empty()) return UsageError("no file to check");

  int status = kAllLoaded;
  for (const std::string& file : files) {
    if (!Check(file, packets, decimalSeparator)) status = kRefused;
  }
  return Finish(status);
}
