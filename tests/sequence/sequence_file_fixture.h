/*
 * Gives each test a newly created folder, writes files into it byte for byte and deletes it
 * afterwards. Tests take their paths from Write or build them on dir_, which SetUp has to fill
 * first.
 */
#pragma once
// A fresh folder per test, removed with whatever the test left in it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "sequence/sequence_file.h"
#include "tests/sequence/test_frames.h"

namespace sequence {

class SequenceFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    for (int attempt = 0; attempt < 100 && dir_.empty(); ++attempt) {
      const auto candidate =
          std::filesystem::temp_directory_path() / ("orvanelle-seq-" + std::to_string(random()));
      // create_directory returns false for a folder that already exists, so only one made here is
      // taken, and later deleted.
      if (std::filesystem::create_directory(candidate)) dir_ = candidate;
    }
    ASSERT_FALSE(dir_.empty()) << "no folder of its own";
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  std::filesystem::path Write(const std::string& name, const std::string& bytes) {
    const std::filesystem::path path = dir_ / std::filesystem::u8path(name);
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the caller gets the path.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  std::filesystem::path dir_;
};

namespace fs = std::filesystem;
using Status = LoadOutcome::Status;
using testing_frames::Packet;
using testing_frames::Record;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

inline const std::string kRecord = Record("@40", "10000000", "1", "0");
inline const std::string kFile = "# chase\r\n@40\r\n1000.0000\r\n1\r\n0\r\n\r\n";

}  // namespace sequence
