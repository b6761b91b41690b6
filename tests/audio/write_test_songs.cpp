// Writes the decoder tests' songs into the folder it is given.
#include <cstdio>

#include "tests/audio/click_track.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_test_songs FOLDER\n");
    return 2;
  }
  std::string problem;
  if (!audio_test::WriteTestSongs(argv[1], problem)) {
    std::fprintf(stderr, "write_test_songs: %s\n", problem.c_str());
    return 1;
  }
  return 0;
}
