// The clipboard's lamps read as untrusted bytes: what Copy writes reads back
// whole, and every way other bytes can lie is refused with a word.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "editor/lamp_clipboard_block.h"

namespace {

using editor::LampBlock;
using editor::ReadLampBlock;

TEST(LampClipboardBlock, WhatCopyWritesReadsBackWhole) {
  LampBlock block;
  block.lampCount = 3;
  block.frameCount = 2;
  block.digits = {1, 0, 9, 0, 1, 1};
  const std::string bytes = editor::LampBlockBytes(block);
  EXPECT_EQ(bytes, "3 2\n109\n011\n");
  const auto read = ReadLampBlock(bytes);
  // The reader gives back either a block or its refusal as a string. Stopping here keeps the
  // std::get calls below from throwing on a refusal, whose words go into the failure message
  // instead.
  ASSERT_TRUE(std::holds_alternative<LampBlock>(read)) << std::get<std::string>(read);
  EXPECT_EQ(std::get<LampBlock>(read).digits, block.digits);
  EXPECT_EQ(std::get<LampBlock>(read).frameCount, 2U);
}

TEST(LampClipboardBlock, BytesThatLieAboutTheirSizeOrHoldOtherThanDigitsAreRefusedWithAWord) {
  const struct {
    const char* name;
    // A std::string carries its own length, so the row with a zero byte hands over all 7 bytes; a
    // plain C string would end at that byte.
    std::string bytes;
    // Only a part of the refusal, looked up with find, so the words around it may change.
    const char* said;
  } cases[] = {
      {"the most frames a count can say", "1 18446744073709551615\n1\n", "says it holds 18446744073709551615 frames"},
      {"a count past 64 bits", "1 99999999999999999999999\n1\n", "count of frames"},
      {"more frames than lines", "2 3\n10\n01\n", "has room for 2"},
      {"no lamps", "0 1\n\n", "count of 1 to 96 lamps"},
      {"more lamps than a frame has", "97 1\n" + std::string(97, '0') + "\n", "count of 1 to 96 lamps"},
      {"a sign", "+1 1\n1\n", "count of 1 to 96 lamps"},
      {"a negative count", "1 -1\n1\n", "count of frames"},
      {"no frames", "1 0\n", "count of frames"},
      {"no first line", "1 1", "no line saying"},
      {"a letter for a digit", "2 2\n10\n0x\n", "frame 2 holds something other than 2 digits"},
      {"a short line", "2 2\n1\n011\n", "frame 1 holds something other than 2 digits"},
      {"a zero byte", std::string("2 1\n1\0\n", 7), "frame 1 holds something other than 2 digits"},
      {"empty", "", "no line saying"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto read = ReadLampBlock(c.bytes);
    ASSERT_TRUE(std::holds_alternative<std::string>(read));
    EXPECT_NE(std::get<std::string>(read).find(c.said), std::string::npos) << std::get<std::string>(read);
  }
}

}  // namespace
