/*
 * Decides whether a case can run by comparing the encoding it names with the active code page;
 * nothing is switched, so the destructor has nothing to restore.
 */
#include <windows.h>

#include <cstring>

#include "tests/sequence/character_encoding.h"

CharacterEncoding::CharacterEncoding(const char* encoding, std::string_view file) {
  const UINT codePage = GetACP();
  available_ = IsAscii(file) || std::strcmp(encoding, kAnyEncoding) == 0 || (std::strcmp(encoding, "C.UTF-8") == 0 && codePage == CP_UTF8) ||
               (std::strcmp(encoding, "Windows-1252") == 0 && codePage == 1252);
}

CharacterEncoding::~CharacterEncoding() = default;
