#include <windows.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace sequence {

// Windows names files in UTF-16: the text is UTF-8 where it reads as UTF-8,
// and otherwise in the ANSI code page, as Notepad saved it.
std::filesystem::path PathFromFileText(std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  UINT codePage = CP_UTF8;
  int wide = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (wide == 0) {
    codePage = CP_ACP;
    wide = MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
  }
  std::wstring name(static_cast<std::size_t>(wide), L'\0');
  MultiByteToWideChar(codePage, codePage == CP_UTF8 ? MB_ERR_INVALID_CHARS : 0, text.data(), size, name.data(), wide);
  return std::filesystem::path(name);
}

extern const char* const kPathSeparators;
const char* const kPathSeparators = "/\\";

}  // namespace sequence
