// Loading what Unix file systems hold besides files: links, FIFOs, devices,
// unreadable files, and a process short of memory.
#include "sequence/sequence_file.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/sequence/sequence_file_fixture.h"
#include "tests/sequence/test_frames.h"
#include "tests/support/process_memory.h"

namespace sequence {
namespace {

TEST_F(SequenceFileTest, FileExistsOnlyForRegularFiles) {
  const fs::path file = Write("chase.seq", kFile);
  fs::create_directory(dir_ / "folder");
  fs::create_symlink(file, dir_ / "link.seq");
  fs::create_symlink(dir_ / "folder", dir_ / "folder-link");
  fs::create_symlink(dir_ / "missing.seq", dir_ / "dangling.seq");
  ASSERT_EQ(mkfifo((dir_ / "pipe").c_str(), 0600), 0) << std::strerror(errno);

  struct Case {
    fs::path path;
    const char* exists;
  };
  const std::vector<Case> cases = {
      {file, "True"},
      {dir_ / "link.seq", "True"},
      {"/proc/self/mem", "True"},
      {dir_ / "missing.seq", "False"},
      {dir_ / "dangling.seq", "False"},
      {dir_ / "folder", "False"},
      {dir_ / "folder-link", "False"},
      {dir_ / "pipe", "False"},
      {"/dev/null", "False"},
      {file / "inside", "False"},
      // The name is refused before anything is looked up: that is not an answer.
      {dir_ / std::string(300, 'n'), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    EXPECT_EQ(FileExists(c.path), c.exists);
  }
}

TEST_F(SequenceFileTest, LoadsAFileDirectlyOrThroughALink) {
  const fs::path file = Write("chase.seq", kFile);
  fs::create_symlink(file, dir_ / "link.seq");
  for (const fs::path& path : {file, dir_ / "link.seq"}) {
    SCOPED_TRACE(path.string());
    const LoadOutcome outcome = LoadSequenceFile(path, ".");
    ASSERT_EQ(outcome.status, Status::kLoaded) << outcome.message;
    EXPECT_EQ(outcome.sequence.text, "# chase\n@40\n1000.0000\n1\n0\n\n");
    EXPECT_EQ(outcome.sequence.listing(), "# chase\r\n" + kRecord + "\r\n");
    ASSERT_EQ(outcome.sequence.records().size(), 2u);
    EXPECT_EQ(outcome.sequence.records()[1], kRecord);
    ASSERT_EQ(outcome.sequence.encoded.size(), 2u);
    EXPECT_EQ(outcome.sequence.encoded[1].delayMs, 40);
    EXPECT_EQ(outcome.sequence.encoded[1].packet, Packet({0x80, 2}));  // lamps 10000000 1 0
  }
}

TEST_F(SequenceFileTest, ReportsWhatIsNotAFileAsNotFound) {
  fs::create_directory(dir_ / "folder");
  fs::create_symlink(dir_ / "missing.seq", dir_ / "dangling.seq");

  const std::vector<std::pair<fs::path, std::string>> cases = {
      {dir_ / "missing.seq", "there is no such file"},
      {dir_ / "dangling.seq", "there is no such file"},
      {dir_ / "folder", "it is a folder, not a file"},
      {fs::path("/dev/null"), "it is not an ordinary file"},
  };
  for (const auto& [path, reason] : cases) {
    SCOPED_TRACE(path.string());
    const LoadOutcome outcome = LoadSequenceFile(path, ".");
    EXPECT_EQ(outcome.status, Status::kNotFound);
    EXPECT_EQ(outcome.message, path.string() + ": cannot open it: " + reason);
    EXPECT_EQ(outcome.what, "cannot open it: " + reason);
  }

  // Nothing was chosen, so there is nothing to tell the user.
  const LoadOutcome none = LoadSequenceFile(fs::path(), ".");
  EXPECT_EQ(none.status, Status::kNotFound);
  EXPECT_THAT(none.message, IsEmpty());
}

// Opening a FIFO to read it waits for a writer. This writer gives it a valid
// sequence, so a loader that opened it would load a frame instead of hanging.
TEST_F(SequenceFileTest, NeverOpensAFifo) {
  const fs::path pipe = dir_ / "pipe.seq";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0) << std::strerror(errno);
  std::thread writer([&] { std::ofstream(pipe) << "@1\n1\n1\n1\n"; });

  const LoadOutcome outcome = LoadSequenceFile(pipe, ".");

  // A reader of our own lets the writer finish when the loader did not open the FIFO.
  const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  writer.join();
  if (reader >= 0) close(reader);

  EXPECT_EQ(outcome.status, Status::kNotFound);
  EXPECT_THAT(outcome.message, HasSubstr(pipe.string()));
}

TEST_F(SequenceFileTest, GivesTheSystemsReasonWhenAFileCannotBeRead) {
  // Its first page is never mapped, so reading it fails even for root.
  const LoadOutcome mem = LoadSequenceFile("/proc/self/mem", ".");
  EXPECT_EQ(mem.status, Status::kFailed);
  EXPECT_THAT(mem.message, HasSubstr("/proc/self/mem"));
  EXPECT_THAT(mem.message, HasSubstr(std::strerror(EIO)));

  if (geteuid() != 0) {
    const fs::path locked = Write("locked.seq", kFile);
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
    const LoadOutcome outcome = LoadSequenceFile(locked, ".");
    EXPECT_EQ(outcome.status, Status::kFailed);
    EXPECT_THAT(outcome.message, HasSubstr(locked.string()));
    EXPECT_THAT(outcome.message, HasSubstr(std::strerror(EACCES)));
  }
}

// Under a tight address-space limit the parse runs out of memory: the file is
// refused in the words of a file too large instead of ending the program. Run in a child
// so the limit binds no other test.
TEST_F(SequenceFileTest, RefusesAFileThatRunsOutOfMemory) {
#ifdef ORVANELLE_ADDRESS_SANITIZER
  GTEST_SKIP() << "the sanitizer's shadow memory does not fit under an address-space limit";
#else
  std::string block = "@10\n" + std::string(32, '1') + "\n" + std::string(32, '0') + "\n" + std::string(32, '1') + "\n\n";
  std::string text;
  while (text.size() < (std::size_t{64} << 20)) text += block;
  const fs::path path = Write("big.seq", text);
  const std::string expected = "big.seq: it is too large to load (" + std::to_string((text.size() + (1 << 20) - 1) >> 20) +
                               " MB; there is not enough free memory for it now)";
  text.clear();
  text.shrink_to_fit();

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    const auto vmKb = static_cast<std::uintmax_t>(StatusKb("VmSize"));
    // Room to read the file, not to keep its frames' places and packets as well.
    limit.rlim_cur = static_cast<rlim_t>((vmKb << 10) + (std::uintmax_t{64 + 8} << 20));
    setrlimit(RLIMIT_AS, &limit);
    const LoadOutcome outcome = LoadSequenceFile(path, ".");
    const bool refused = outcome.status == Status::kFailed && outcome.message == expected;
    std::_Exit(refused ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the load did not survive running out of memory";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the load was not refused with: " << expected;
#endif
}

}  // namespace
}  // namespace sequence
