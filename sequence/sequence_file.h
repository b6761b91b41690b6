#pragma once
// Finding and reading a sequence file, then parsing it.
//
// LoadSequenceFile never changes anything outside its result: a file that is
// missing, unreadable or malformed gives a status and a message, and the
// caller keeps whatever sequence it was playing. A file larger than
// kLargestFileBytes is refused before it is read, and running out of memory
// while reading or parsing refuses the file in the same words.
//
// Paths are named in messages in their UTF-8 form, whatever the system's
// code page.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "sequence/sequence_parser.h"

namespace sequence {

// "True" when `strFile` names a regular file (links followed), "False" when
// it names nothing or something else (a folder, a device, a FIFO), and an
// empty text when the lookup itself fails.
std::string FileExists(const std::filesystem::path& strFile);

struct LoadOutcome {
  enum class Status { kLoaded, kNotFound, kFailed };
  Status status = Status::kNotFound;
  Sequence sequence;    // when kLoaded
  std::string message;  // when kNotFound for a path that was given, or kFailed
  std::size_t line = 0;    // when the fault is a place in the file: its line from 1, 0 for the whole file;
  std::size_t column = 0;  // its column from 1, 0 for the whole line;
  std::string what;        // and the message without the file's name and the place
  std::string warning;     // when kLoaded: its findings in one line, empty for a clean file
};

// An empty path is "not found" without a message: nothing was ever chosen.
LoadOutcome LoadSequenceFile(const std::filesystem::path& path, std::string_view decimalSeparator);

}  // namespace sequence
