/*
 * Switches the C library's character type locale to the case's encoding and puts the former one
 * back on destruction; the locale belongs to the whole process, so these objects must nest and not
 * overlap between threads.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>

#include "tests/sequence/character_encoding.h"

// The name is copied into saved_ because a later setlocale may overwrite the string it returned.
CharacterEncoding::CharacterEncoding(const char* encoding, std::string_view file)
    : saved_(std::setlocale(LC_CTYPE, nullptr)) {
  // Windows' code pages are no locale a Linux system has.
  if (std::strncmp(encoding, "Windows-", 8) == 0) {
    available_ = IsAscii(file);
    return;
  }
  if (std::strcmp(encoding, kAnyEncoding) == 0) encoding = "C";
  available_ = std::setlocale(LC_CTYPE, encoding) != nullptr;
  EXPECT_TRUE(available_) << "no locale " << encoding;
}

CharacterEncoding::~CharacterEncoding() { std::setlocale(LC_CTYPE, saved_.c_str()); }
