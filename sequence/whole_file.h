#pragma once
// Reading a whole file into memory, in one go where its size is known.

#include <cstdint>
#include <filesystem>
#include <string>

namespace sequence {

// The whole file as bytes, or the system's reason it could not be read.
// `expectedSize` is what the file held when it was looked at, 0 if unknown.
// A file that grows meanwhile is read on until it passes kLargestFileBytes.
bool ReadWholeFile(const std::filesystem::path& path, std::uintmax_t expectedSize, std::string& bytes,
                   std::string& reason);

}  // namespace sequence
