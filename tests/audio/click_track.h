#pragma once
// The songs the decoder's tests read: a click track over a slow sweep, so
// that every stretch of it differs from every other and a click's place can
// be found to the sample in a lossy copy.

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace audio_test {

struct ClickTrack {
  int sampleRate = 44100;
  int channels = 2;
  std::int64_t frames = 0;
  std::vector<std::int64_t> clicks;  // the first sample of each click
  std::vector<std::int16_t> pcm;     // interleaved, as a 16-bit file holds them
  std::vector<float> samples;        // the same as a decoder gives them
};

// `seconds` of it, a click every half second from 0.1 s on.
ClickTrack MakeClickTrack(int sampleRate, int channels, double seconds);

// The songs the tests read, each the click track saved as one kind of file.
struct TestSong {
  std::string file;        // in the test songs' folder
  std::string formatName;  // as the decoder names it
  int sampleRate;
  int channels;
  bool lossless;
};
const std::vector<TestSong>& TestSongs();
// Names a song in a test's messages by its file.
void PrintTo(const TestSong& song, std::ostream* out);
// The click track a test song was made from.
ClickTrack SourceOf(const TestSong& song);

// Writes every song that libsndfile itself can write into `folder`; the
// MP3s are encoded from click.wav there by lame (make_test_mp3s.sh).
bool WriteTestSongs(const std::filesystem::path& folder, std::string& problem);

}  // namespace audio_test
