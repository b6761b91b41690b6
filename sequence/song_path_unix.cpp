#include <filesystem>
#include <string>
#include <string_view>

namespace sequence {

// A file's name is its bytes, whatever encoding the sequence file is in.
std::filesystem::path PathFromFileText(std::string_view text) { return std::filesystem::path(std::string(text)); }

extern const char* const kPathSeparators;
const char* const kPathSeparators = "/";

}  // namespace sequence
