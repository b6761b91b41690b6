// A file cut short by another program while the checker reads it: the
// checker says so on its report and ends as for a refused file; a fault that
// is not the watched file's still ends it as a fault.
#include "app/cut_short_guard.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "sequence/file_view.h"

namespace {

namespace fs = std::filesystem;

class CutShortGuardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "orvanelle-cut-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // Several pages, so that the page read after the cut is one never read before.
    std::ofstream(dir_ / "show.seq", std::ios::binary) << std::string(64 * 1024, '1');
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  // Views the file, watches it unless told not to, has it cut short, reads
  // its last byte: in a child, with standard output to a file.
  void ReadAfterTheCut(bool watched) {
    if (!std::freopen((dir_ / "stdout").c_str(), "w", stdout)) std::_Exit(127);
    sequence::FileView view;
    std::string reason;
    if (!view.Open(dir_ / "show.seq", reason)) std::_Exit(126);
    WatchForCutShort(view.data(), view.size(), "show.seq: error: cut short\n", 1);
    if (!watched) WatchForCutShort(nullptr, 0, "", 0);
    std::printf("before\n");
    std::fflush(stdout);
    fs::resize_file(dir_ / "show.seq", 0);
    const volatile char last = view.data()[view.size() - 1];
    (void)last;
    std::_Exit(0);
  }

  std::string Output() const {
    std::ifstream in(dir_ / "stdout", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  fs::path dir_;
};

TEST_F(CutShortGuardTest, AWatchedFileCutShortIsReportedAndEndsTheProgramAsRefused) {
  EXPECT_EXIT(ReadAfterTheCut(true), ::testing::ExitedWithCode(1), "");
  EXPECT_EQ(Output(), "before\nshow.seq: error: cut short\n");
}

TEST_F(CutShortGuardTest, AFaultOutsideTheWatchedFileStaysAFault) {
  EXPECT_EXIT(ReadAfterTheCut(false), ::testing::KilledBySignal(SIGBUS), "");
  EXPECT_EQ(Output(), "before\n");
}

}  // namespace
