// orvanelle-check run as a script would run it: a real process on real files,
// its output and exit status read back.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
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

  // The same with standard output a pipe whose reader has gone, as after
  // `orvanelle-check ... | head -1`; SIGPIPE as a shell leaves it.
  Outcome CheckIntoClosedPipe(const std::vector<std::string>& args) {
    Outcome run = Finish(Spawn(args, [] {
      int ends[2];
      if (pipe(ends) != 0) return false;
      close(ends[0]);
      signal(SIGPIPE, SIG_DFL);
      return dup2(ends[1], STDOUT_FILENO) == STDOUT_FILENO;
    }));
    run.out.clear();
    return run;
  }

  // The checker started with its output to `to` (a file in the folder unless
  // named), not yet waited for.
  pid_t Start(const std::vector<std::string>& args, const fs::path& to = {}) {
    const fs::path out = to.empty() ? dir_ / "stdout" : to;
    return Spawn(args, [out] { return freopen(out.c_str(), "w", stdout) != nullptr; });
  }

  // `setUpOutput` gives the child its standard output.
  pid_t Spawn(const std::vector<std::string>& args, const std::function<bool()>& setUpOutput) {
    const fs::path err = dir_ / "stderr";
    const pid_t child = fork();
    if (child == 0) {
      if (chdir(dir_.c_str()) != 0) std::_Exit(127);
      if (!setUpOutput() || !freopen(err.c_str(), "w", stderr)) std::_Exit(127);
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

// A report cut short by a full disk, or by a reader that has gone, must not
// pass for a clean one.
TEST_F(CheckProgramTest, AnOutputThatCannotBeWrittenFailsTheRun) {
  Write("chase.seq", kGood);
  for (const std::vector<std::string>& args : {std::vector<std::string>{"chase.seq"},
                                               std::vector<std::string>{"--packets", "chase.seq"},
                                               std::vector<std::string>{"--help"}}) {
    SCOPED_TRACE(args.back());
    const Outcome full = Check(args, "/dev/full");
    EXPECT_EQ(full.status, 3);
    EXPECT_EQ(full.err, "orvanelle-check: cannot write the output: " + std::string(std::strerror(ENOSPC)) + "\n");
    const Outcome gone = CheckIntoClosedPipe(args);
    EXPECT_EQ(gone.status, 3) << "the checker did not exit by itself";
    EXPECT_EQ(gone.err, "orvanelle-check: cannot write the output: " + std::string(std::strerror(EPIPE)) + "\n");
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

// A silent 16-bit mono WAV of `samples` samples at `rate`.
std::string SilentWav(std::uint32_t rate, std::uint32_t samples) {
  const auto le = [](std::uint32_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
  };
  const std::uint32_t data = samples * 2;
  return "RIFF" + le(36 + data, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(rate, 4) + le(rate * 2, 4) +
         le(2, 2) + le(16, 2) + "data" + le(data, 4) + std::string(data, '\0');
}

TEST_F(CheckProgramTest, AShowsSongIsNamedWithWhatItIsOrWhyItCannotBePlayed) {
  fs::create_directories(dir_ / "shows" / "music");
  // 2.5 s of song; the show's loop is 2.4 s, its last frame 200 ms or 50 ms.
  std::ofstream(dir_ / "shows" / "music" / "carol of the bells.wav", std::ios::binary) << SilentWav(8000, 20000);
  Write("shows/music/words.mp3", "these are words, not a song\n");
  const std::string frames = "@2200\n1\n1\n1\n\n@200\n1\n1\n1\n\n";
  const std::string shortEnd = "@2350\n1\n1\n1\n\n@50\n1\n1\n1\n\n";
  Write("shows/fits.seq", "# carols\n# music: music/carol of the bells.wav\n" + frames);
  Write("shows/longer.seq", "# music: music/carol of the bells.wav\n" + shortEnd);
  Write("shows/missing.seq", "# music: music/carol.mp3\n" + frames);
  Write("shows/words.seq", "# music: music/words.mp3\n" + frames);
  Write("shows/late.seq", frames + "# music: music/words.mp3\n");
  Write("shows/twice.seq", "# music: music/carol of the bells.wav\n# music: music/words.mp3\n" + frames);

  const struct {
    const char* file;
    std::string out;
  } cases[] = {
      {"shows/fits.seq",
       "shows/fits.seq: 2 frames, one loop 2.40 s\n"
       "shows/fits.seq: song: shows/music/carol of the bells.wav (WAV, 8000 Hz, mono, 0:02.500)\n"},
      {"shows/longer.seq",
       "shows/longer.seq:1: warning: the song lasts 0:02.500 and one loop of the show 0:02.400, more apart than "
       "the last frame lasts (0:00.050): the song is cut where the loop starts over; make the show as long as the "
       "song\n"
       "shows/longer.seq: 2 frames, one loop 2.40 s\n"
       "shows/longer.seq: song: shows/music/carol of the bells.wav (WAV, 8000 Hz, mono, 0:02.500)\n"},
      {"shows/missing.seq",
       "shows/missing.seq:1: warning: the song shows/music/carol.mp3 cannot be played: there is no such file; the "
       "show plays without it; put it there or name where it is in the '# music:' line\n"
       "shows/missing.seq: 2 frames, one loop 2.40 s\n"},
      {"shows/words.seq",
       "shows/words.seq:1: warning: the song shows/music/words.mp3 cannot be played: it is not a song Orvanelle "
       "can read; save it as MP3, WAV, FLAC, Ogg Vorbis or Ogg Opus; the show plays without it\n"
       "shows/words.seq: 2 frames, one loop 2.40 s\n"},
      // After the first frame, or after another, the line is a comment like any other.
      {"shows/late.seq",
       "shows/late.seq:11: warning: a song is named only among the comments before the first frame; here this "
       "line is only a comment, so move it above the first frame\n"
       "shows/late.seq: 2 frames, one loop 2.40 s\n"},
      {"shows/twice.seq",
       "shows/twice.seq:2: warning: the song is named at line 1; a show has one song, so this line is only a "
       "comment; remove it\n"
       "shows/twice.seq: 2 frames, one loop 2.40 s\n"
       "shows/twice.seq: song: shows/music/carol of the bells.wav (WAV, 8000 Hz, mono, 0:02.500)\n"},
  };
  for (const auto& c : cases) {
    const Outcome run = Check({c.file});
    EXPECT_EQ(run.status, 0) << c.file;
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");
  }
  // A song the show names is found beside the show, wherever the checker runs.
  const std::string show = (dir_ / "shows" / "fits.seq").string();
  const std::string song = (dir_ / "shows" / "music" / "carol of the bells.wav").string();
  EXPECT_EQ(Check({show}).out, show + ": 2 frames, one loop 2.40 s\n" + show + ": song: " + song +
                                   " (WAV, 8000 Hz, mono, 0:02.500)\n");
}

}  // namespace
