// orvanelle-check: reads sequence files with the window's own loader and
// says what it would say, in the form editors and scripts read:
//
//   chase.seq:14:3: error: 'x' is not a binary digit; ...
//   chase.seq:6: warning: this frame is skipped because ...
//   chase.seq: 12 frames, one loop 3.40 s
//
// Everything goes to standard output in file order; a usage error goes to
// standard error. Exit status: 0 when every file loads, 1 when one is
// refused, 2 for a usage error.

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/console.h"
#include "sequence/load_messages.h"
#include "sequence/sequence_file.h"

namespace {

constexpr int kAllLoaded = 0;
constexpr int kRefused = 1;
constexpr int kUsageError = 2;

const char kUsage[] =
    "usage: orvanelle-check [--packets] FILE...\n"
    "Loads each sequence file as Orvanelle does and prints what Orvanelle would say of it:\n"
    "  FILE:LINE:COLUMN: error: ...   the file is refused\n"
    "  FILE:LINE: warning: ...        the file plays, maybe not as meant\n"
    "  FILE: N frames, one loop S s   the file loads\n"
    "  --packets   also print each frame's delay and its 13 bytes in hex, one line a frame\n"
    "  --help      print this and stop\n"
    "Exit status: 0 when every file loads, 1 when one is refused, 2 for a usage error.\n";

void Print(const std::string& line) { WriteOut(line + "\n"); }

std::string Place(const std::string& file, std::size_t line, std::size_t column) {
  std::string place = file;
  if (line > 0) place += ":" + std::to_string(line);
  if (column > 0) place += ":" + std::to_string(column);
  return place;
}

std::string PacketLine(const std::string& file, std::size_t frame, const sequence::EncodedFrame& encoded) {
  std::string line = file + ": frame " + std::to_string(frame) + ": " + std::to_string(encoded.delayMs) + " ms:";
  for (const std::uint8_t byte : encoded.packet) {
    char hex[4];
    std::snprintf(hex, sizeof hex, " %02x", byte);
    line += hex;
  }
  return line;
}

// True when the file loads.
bool Check(const std::string& file, bool packets, const std::string& decimalSeparator) {
  const sequence::LoadOutcome outcome = sequence::LoadSequenceFile(std::filesystem::u8path(file), decimalSeparator);
  if (outcome.status != sequence::LoadOutcome::Status::kLoaded) {
    if (outcome.line > 0) {
      Print(Place(file, outcome.line, outcome.column) + ": error: " + outcome.what);
    } else {
      const std::string message =
          outcome.message.empty() ? sequence::CannotOpenMessage(file, sequence::kNoSuchFile) : outcome.message;
      Print(file + ": error: " + message);
    }
    return false;
  }
  for (const sequence::LoadWarning& warning : outcome.sequence.warnings) {
    Print(Place(file, warning.line, 0) + ": warning: " + warning.text);
  }
  Print(sequence::SummaryText(file, outcome.sequence.encoded, decimalSeparator));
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
      WriteOut(kUsage);
      return kAllLoaded;
    } else if (!optionsDone && arg.size() > 1 && arg.front() == '-') {
      return UsageError("unknown option '" + arg + "'");
    } else {
      files.emplace_back(arg);
    }
  }
  if (files.empty()) return UsageError("no file to check");

  int status = kAllLoaded;
  for (const std::string& file : files) {
    if (!Check(file, packets, decimalSeparator)) status = kRefused;
  }
  std::fflush(stdout);
  return status;
}
