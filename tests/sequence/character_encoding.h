#pragma once
// The user's encoding for one test case: how characters outside ASCII are
// read. Unix tests switch the C library's locale ("C", "C.UTF-8"); Windows
// reads by its ANSI code page, which a program cannot switch, so there a case
// runs only when its file is plain ASCII or the code page is the one it
// names ("C.UTF-8" is code page 65001, "Windows-1252" is 1252).
// kAnyEncoding runs everywhere: Unix reads by "C", which knows no character
// outside ASCII, Windows by whatever its code page is.

#include <string>
#include <string_view>

inline constexpr const char* kAnyEncoding = "any";

class CharacterEncoding {
 public:
  CharacterEncoding(const char* encoding, std::string_view file);
  ~CharacterEncoding();
  CharacterEncoding(const CharacterEncoding&) = delete;
  CharacterEncoding& operator=(const CharacterEncoding&) = delete;

  // False when this system cannot read the case's file the way it names.
  bool available() const { return available_; }

 private:
  bool available_ = false;
  std::string saved_;
};

// True when every byte of `text` is ASCII.
inline bool IsAscii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}
