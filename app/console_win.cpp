#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cwctype>
#include <string>
#include <utility>

#include "app/console.h"

namespace {

std::string Utf8(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return {};
  std::string out(static_cast<std::size_t>(size - 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
  return out;
}

std::wstring Wide(std::string_view text) {
  if (text.empty()) return {};
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
  return out;
}

bool Write(std::FILE* stream, DWORD handleId, std::string_view text) {
  const HANDLE handle = GetStdHandle(handleId);
  DWORD mode = 0;
  if (handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode)) {
    std::fflush(stream);
    const std::wstring wide = Wide(text);
    DWORD written = 0;
    return WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) &&
           written == wide.size();
  }
  // Bytes as they are: no CR added before each LF.
  static const bool binary[] = {_setmode(_fileno(stdout), _O_BINARY) != -1, _setmode(_fileno(stderr), _O_BINARY) != -1};
  (void)binary;
  return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
}

// Whether `name` matches `pattern`, * any run of characters and ? one, as
// Windows compares names: letters in either case.
bool Matches(const wchar_t* pattern, const wchar_t* name) {
  if (*pattern == L'\0') return *name == L'\0';
  if (*pattern == L'*') return Matches(pattern + 1, name) || (*name != L'\0' && Matches(pattern, name + 1));
  if (*name == L'\0') return false;
  if (*pattern != L'?' && std::towlower(*pattern) != std::towlower(*name)) return false;
  return Matches(pattern + 1, name + 1);
}

// A Command Prompt hands a pattern over as it was typed, where a Unix shell
// hands over the files it names: * and ? in a name's last part are matched
// here, every file but those starting with a dot, in the order of their
// names' UTF-8 bytes, as the shell gives them. A pattern that matches
// nothing stays as typed, to be reported as no such file.
std::vector<std::string> Expanded(const wchar_t* argument) {
  const std::wstring typed(argument);
  const std::size_t wild = typed.find_first_of(L"*?");
  if (wild == std::wstring::npos) return {Utf8(argument)};
  const std::size_t separator = typed.find_last_of(L"\\/:");
  if (separator != std::wstring::npos && wild < separator) return {Utf8(argument)};
  const std::wstring folder = separator == std::wstring::npos ? std::wstring() : typed.substr(0, separator + 1);
  const std::wstring pattern = typed.substr(folder.size());
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(typed.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return {Utf8(argument)};
  std::vector<std::string> names;
  do {
    // The search also matches the short 8.3 names: the long one must match as well.
    if (found.cFileName[0] == L'.' || !Matches(pattern.c_str(), found.cFileName)) continue;
    names.push_back(Utf8((folder + found.cFileName).c_str()));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  if (names.empty()) return {Utf8(argument)};
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

std::vector<std::string> ProgramArguments(int, char*[]) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int i = 1; wide && i < count; ++i) {
    for (std::string& argument : Expanded(wide[i])) arguments.push_back(std::move(argument));
  }
  LocalFree(wide);
  return arguments;
}

// A write to a pipe whose reader has gone fails here already.
void FailWritesToAGoneReader() {}

bool WriteOut(std::string_view text) { return Write(stdout, STD_OUTPUT_HANDLE, text); }
bool WriteError(std::string_view text) { return Write(stderr, STD_ERROR_HANDLE, text); }
