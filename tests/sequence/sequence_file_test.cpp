/*
 * Writes small or deliberately oversized files into the fixture's folder, loads them with
 * LoadSequenceFile and checks the outcome: status, sequence, warning or message. The status is
 * asserted before a loaded sequence is looked into. Encoded frames count from 1 behind an entry at
 * index 0, so a file with one frame gives a size of 2.
 */
#include "sequence/sequence_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/sequence/sequence_file_fixture.h"
#include "tests/sequence/test_frames.h"

namespace sequence {
namespace {

// Each comment line is 99 characters and an LF, so 3000 of them put the only frame behind 300,000
// bytes.
TEST_F(SequenceFileTest, ReadsAFileLongerThanOneReadBuffer) {
  std::string file, listing;
  const std::string comment = "#" + std::string(98, '-');
  for (int i = 0; i < 3000; ++i) {
    file += comment + "\n";
    listing += comment + "\r\n";
  }
  file += "@7\n1\n1\n1\n";
  const LoadOutcome outcome = LoadSequenceFile(Write("long.seq", file), ".");
  ASSERT_EQ(outcome.status, Status::kLoaded) << outcome.message;
  EXPECT_EQ(outcome.sequence.text, file);
  EXPECT_EQ(outcome.sequence.listing(), listing + Record("@7", "1", "1", "1") + "\r\n");
  ASSERT_EQ(outcome.sequence.encoded.size(), 2u);
  // The three data lines join into the digits 111, which make 7.
  EXPECT_EQ(outcome.sequence.encoded[1].packet, Packet({7}));
}

TEST_F(SequenceFileTest, UsesTheGivenDecimalSeparatorAndNamesTheFileInErrors) {
  const fs::path path = Write("fade.seq", "@250,9\n1\n1\n1\n");
  const LoadOutcome comma = LoadSequenceFile(path, ",");
  ASSERT_EQ(comma.status, Status::kLoaded) << comma.message;
  ASSERT_EQ(comma.sequence.encoded.size(), 2u);
  // The fraction is cut off, not rounded: 250,9 gives 250, not 251.
  EXPECT_EQ(comma.sequence.encoded[1].delayMs, 250);

  const LoadOutcome dot = LoadSequenceFile(path, ".");
  EXPECT_EQ(dot.status, Status::kFailed);
  EXPECT_THAT(dot.message, StartsWith("fade.seq line 1: the delay '250,9' is not a number"));

  const LoadOutcome bad = LoadSequenceFile(Write("chase.seq", "#c\n@100\n1x0\n0\n0\n"), ".");
  EXPECT_EQ(bad.status, Status::kFailed);
  EXPECT_THAT(bad.message, StartsWith("chase.seq line 3, column 2: 'x' is not a binary digit"));
}

TEST_F(SequenceFileTest, LoadsAnEmptyFileAsNoFrames) {
  const LoadOutcome outcome = LoadSequenceFile(Write("empty.seq", ""), ".");
  ASSERT_EQ(outcome.status, Status::kLoaded) << outcome.message;
  EXPECT_THAT(outcome.sequence.text, IsEmpty());
  EXPECT_THAT(outcome.sequence.listing(), IsEmpty());
  // The one record is the entry at index 0, which is there even without frames.
  EXPECT_EQ(outcome.sequence.records().size(), 1u);
}

// Names reach messages in UTF-8 whatever the file system's narrow form would
// make of them; a file that loads with findings brings them as one line.
TEST_F(SequenceFileTest, NamesFilesInUtf8AndBringsWarningsInOneLine) {
  // The literal is split after \x9F because a hex escape takes in every hex digit that follows,
  // and the e of the name is one.
  const std::string name = "Stra\xC3\x9F" "e \xE2\x98\x85.seq";  // Straße ★.seq
  const fs::path bad = Write(name, "#c\n@100\n1x0\n0\n0\n");
  const LoadOutcome refused = LoadSequenceFile(bad, ".");
  EXPECT_EQ(refused.status, Status::kFailed);
  EXPECT_THAT(refused.message, StartsWith(name + " line 3, column 2: 'x' is not a binary digit"));
  EXPECT_EQ(refused.line, 3u);
  EXPECT_EQ(refused.column, 2u);
  EXPECT_EQ(refused.message, name + " line 3, column 2: " + refused.what);

  const fs::path missing = dir_ / fs::u8path("gone " + name);
  // A file that is not there is named by its full path, while faults in a file's content give the
  // file name alone.
  EXPECT_EQ(LoadSequenceFile(missing, ".").message, missing.u8string() + ": cannot open it: there is no such file");

  const LoadOutcome warned = LoadSequenceFile(Write(name, "@3\n1\n1\n1\n"), ".");
  ASSERT_EQ(warned.status, Status::kLoaded) << warned.message;
  EXPECT_THAT(warned.warning, StartsWith(name + " line 1: this frame is shorter than the 6.8 ms"));
  EXPECT_THAT(LoadSequenceFile(Write("clean.seq", kFile), ".").warning, IsEmpty());
}

// The size is known before a byte is read: a sparse file costs no disk.
TEST_F(SequenceFileTest, RefusesAFileLargerThanTheLimitBeforeReadingIt) {
  const fs::path huge = Write("huge.seq", "");
  // 300 << 20 bytes are the 300 MB of the message.
  fs::resize_file(huge, std::uintmax_t{300} << 20);
  const LoadOutcome outcome = LoadSequenceFile(huge, ".");
  EXPECT_EQ(outcome.status, Status::kFailed);
  EXPECT_EQ(outcome.message, "huge.seq: it is too large to load (300 MB; the largest is 256 MB)");

  // One byte over the limit is the nearest size to be refused. The message rounds up to 257 MB, so
  // it does not claim that 256 MB is more than 256 MB.
  fs::resize_file(huge, kLargestFileBytes + 1);
  EXPECT_EQ(LoadSequenceFile(huge, ".").message, "huge.seq: it is too large to load (257 MB; the largest is 256 MB)");
}

}  // namespace
}  // namespace sequence
