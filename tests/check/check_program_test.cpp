// orvanelle-check run as a script would run it: a real process on real files,
// its output and exit status read back.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "monitor/dump_printer.h"
#include "sequence/frame_packet.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class CheckProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "orvanelle-check-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }

  // Runs the checker in the test's folder, so files are named as given;
  // its output goes to `to`, a file in that folder unless named.
  Outcome Check(const std::vector<std::string>& args, fs::path to = {}) {
    return Finish(Start(args, to), to);
  }

  // The checker started, not yet waited for.
  pid_t Start(const std::vector<std::string>& args, const fs::path& to = {}) {
    const fs::path out = to.empty() ? dir_ / "stdout" : to, err = dir_ / "stderr";
    const pid_t child = fork();
    if (child == 0) {
      if (chdir(dir_.c_str()) != 0) std::_Exit(127);
      if (!freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr)) std::_Exit(127);
      setenv("LC_ALL", "C.UTF-8", 1);
      std::vector<char*> argv = {const_cast<char*>(ORVANELLE_CHECK_PROGRAM)};
      for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      std::_Exit(127);
    }
    return child;
  }

  // A run's status, -1 when it did not exit of itself, and what it wrote.
  Outcome Finish(pid_t child, const fs::path& to = {}) {
    const fs::path out = to.empty() ? dir_ / "stdout" : to, err = dir_ / "stderr";
    Outcome run;
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    if (to.empty()) run.out = ReadAll(out);
    run.err = ReadAll(err);
    return run;
  }

  fs::path dir_;
};

const char kGood[] = "# chase\n@100\n10000000.1\n1\n1\n\n@250\n1\n1\n1\n";

TEST_F(CheckProgramTest, AGoodFileGetsItsFramesAndLoopAndOptionallyItsPackets) {
  Write("chase.seq", kGood);
  const Outcome plain = Check({"chase.seq"});
  EXPECT_EQ(plain.status, 0);
  EXPECT_EQ(plain.out, "chase.seq: 2 frames, one loop 0.35 s\n");
  EXPECT_EQ(plain.err, "");

  // The packets in the form the monitor's --dump prints, so the two compare.
  const Outcome packets = Check({"--packets", "chase.seq"});
  EXPECT_EQ(packets.status, 0);
  sequence::FramePacket first{};
  first[0] = sequence::kStartOfFrame;
  first[1] = 0x80;
  first[2] = 0x07;
  const std::string dumped = monitor::PacketLine(0, first);
  EXPECT_EQ(packets.out,
            "chase.seq: 2 frames, one loop 0.35 s\n"
            "chase.seq: frame 1: 100 ms: " + dumped.substr(dumped.find(' ') + 1) + "\n"
            "chase.seq: frame 2: 250 ms: 01070000000000000000000000\n");
}

// A report cut short by a full disk must not pass for a clean one.
TEST_F(CheckProgramTest, AnOutputThatCannotBeWrittenFailsTheRun) {
  Write("chase.seq", kGood);
  for (const std::vector<std::string>& args : {std::vector<std::string>{"chase.seq"},
                                               std::vector<std::string>{"--packets", "chase.seq"},
                                               std::vector<std::string>{"--help"}}) {
    SCOPED_TRACE(args.back());
    const Outcome full = Check(args, "/dev/full");
    EXPECT_EQ(full.status, 3);
    EXPECT_EQ(full.err, "orvanelle-check: cannot write the output: " + std::string(std::strerror(ENOSPC)) + "\n");
  }
}

TEST_F(CheckProgramTest, ARefusedFileGetsOneErrorLineAndStatusOne) {
  Write("chase.seq", kGood);
  Write("bad.seq", "#c\n@100\n1\xC3\xA9" "0\n0\n0\n");
  Write("wide.seq", std::string("\xFF\xFE@\0", 4));
  const Outcome run = Check({"bad.seq", "chase.seq", "wide.seq", "gone.seq"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out,
            "bad.seq:3:2: error: 'é' is not a binary digit; use 0 and 1 (dots may separate them)\n"
            "chase.seq: 2 frames, one loop 0.35 s\n"
            "wide.seq: error: it is saved as UTF-16; save it as plain text (UTF-8 or ANSI) and load it again\n"
            "gone.seq: error: cannot open it: there is no such file\n");
}

// An editor saving a file while it is checked cuts it short under the
// checker: that file is checked as far as it was read, and the files after
// it are still checked.
TEST_F(CheckProgramTest, AFileCutShortWhileCheckedLeavesTheRestChecked) {
  std::string show;
  const std::string block = "@25\n" + std::string(32, '1') + "\n" + std::string(32, '0') + "\n10101010\n\n";
  while (show.size() < (std::size_t{64} << 20)) show += block;
  Write("big.seq", show);
  Write("chase.seq", kGood);
  const pid_t child = Start({"big.seq", "chase.seq"});
  ASSERT_GT(child, 0);
  // Cut as soon as the checker holds the file, open or mapped.
  const fs::path proc = "/proc/" + std::to_string(child);
  const auto holdsTheFile = [&] {
    std::ifstream maps(proc / "maps");
    for (std::string line; std::getline(maps, line);) {
      if (line.find("big.seq") != std::string::npos) return true;
    }
    std::error_code error;
    for (fs::directory_iterator fd(proc / "fd", error), end; !error && fd != end; fd.increment(error)) {
      if (fs::read_symlink(fd->path(), error).filename() == "big.seq") return true;
    }
    return false;
  };
  bool cut = false;
  int status = 0;
  while (!cut && waitpid(child, &status, WNOHANG) == 0) {
    if (holdsTheFile()) {
      fs::resize_file(dir_ / "big.seq", 40 * 4096 + 7);
      cut = true;
    }
  }
  const Outcome run = cut ? Finish(child) : Outcome{};
  if (!cut) GTEST_SKIP() << "the checker was done before the file could be cut";
  EXPECT_NE(run.status, -1) << "the checker did not end of itself";
  EXPECT_NE(run.out.find("chase.seq: 2 frames, one loop 0.35 s\n"), std::string::npos) << run.out;
}

// Every finding has its line, for an editor to jump to.
TEST_F(CheckProgramTest, AWarningFileGetsItsFindingsAndStillLoads) {
  Write("chase.seq", "#c\n@100\n1\n1\n1\n@200\n1\n1\n1\n\n @3\n\n@4\n1\n1\n1\n\n@.5\n1\n1\n1\n");
  const Outcome run = Check({"chase.seq"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "chase.seq:6: warning: this frame is skipped because it stands right after the previous frame's third "
            "data line; leave an empty line between frames\n"
            "chase.seq:11: warning: this @ is not a frame header because a blank comes before it\n"
            "chase.seq:13: warning: this frame is shorter than the 6.8 ms a frame takes to send at 19200 baud; "
            "it will last 6.8 ms\n"
            "chase.seq:18: warning: this frame's delay '.5' rounds down to 0, so the show stops on it until another "
            "file is loaded\n"
            "chase.seq: 3 frames; frame 3 holds until the next load (delay 0)\n");

  // Past a thousand findings the rest are counted.
  std::string hidden = "@100\n1\n1\n1\n\n";
  for (int i = 0; i < 1002; ++i) hidden += " @1\n";
  Write("hidden.seq", hidden);
  const Outcome many = Check({"hidden.seq"});
  EXPECT_EQ(many.status, 0);
  const std::string tail = many.out.substr(many.out.rfind("hidden.seq:1005:"));
  EXPECT_EQ(tail,
            "hidden.seq:1005: warning: this @ is not a frame header because a blank comes before it\n"
            "hidden.seq: warning: and 2 more findings, not listed\n"
            "hidden.seq: 1 frame, one loop 0.10 s\n");

  // A name that would break the line, or reach the terminal raw, is escaped.
  Write("a\nb\x1b[m.seq", "#c\n");
  EXPECT_EQ(Check({"a\nb\x1b[m.seq"}).out,
            "a\\nb\\x1b[m.seq: warning: it has no frames, so nothing plays; a frame starts with @ as the first "
            "character of its line\n"
            "a\\nb\\x1b[m.seq: no frames\n");
}

TEST_F(CheckProgramTest, UsageErrorsGetStatusTwoAndHelpDoesNot) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string errStarts;
  };
  const std::vector<Case> cases = {
      {{}, 2, "orvanelle-check: no file to check\nusage: orvanelle-check"},
      {{"--quiet", "chase.seq"}, 2, "orvanelle-check: unknown option '--quiet'\nusage: orvanelle-check"},
      {{"--packets"}, 2, "orvanelle-check: no file to check\n"},
  };
  for (const Case& c : cases) {
    const Outcome run = Check(c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err.rfind(c.errStarts, 0), 0u) << run.err;
    EXPECT_EQ(run.out, "");
  }
  const Outcome help = Check({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: orvanelle-check [--packets] FILE...\n", 0), 0u) << help.out;

  // After "--" a name that starts with a dash is a file.
  Write("-odd.seq", kGood);
  EXPECT_EQ(Check({"--", "-odd.seq"}).out, "-odd.seq: 2 frames, one loop 0.35 s\n");
}

}  // namespace
