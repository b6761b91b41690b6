// One decoder for every kind of song: each kind counts the song's own
// samples, puts sample 0 where the song starts, and seeks to the exact
// sample a read from the start would reach.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "audio/song_decoder.h"
#include "audio/song_messages.h"
#include "tests/audio/click_track.h"

namespace audio {
namespace {

namespace fs = std::filesystem;
using audio_test::ClickTrack;
using audio_test::TestSong;

// The folder is fixed at build time and must already hold the songs, the MP3s included.
const fs::path kSongs = fs::u8path(ORVANELLE_TEST_SONGS);

// Reads from wherever the decoder stands, so it gives the whole song only on one at its start.
// Reads count samples per channel while the vector holds every channel's, hence the factor. The
// first read that gives 0 ends it.
std::vector<float> DecodeAll(SongDecoder& decoder) {
  const auto channels = static_cast<std::size_t>(decoder.format().channels);
  std::vector<float> all;
  std::vector<float> block(4096 * channels);
  while (const std::size_t got = decoder.read(block.data(), 4096)) {
    all.insert(all.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(got * channels));
  }
  return all;
}

// How many samples `decoded` lies behind `source` around `at` (negative: ahead), by
// the lag, within 200 samples either way, at which the two agree best on the first channel.
long LagAround(const std::vector<float>& decoded, const ClickTrack& source, std::int64_t at) {
  // The source is read at `at` to `at` + 399 with no bounds check, so that range must lie inside
  // it. `decoded` must be at least as long as the source, whose length is the bound for both. If
  // the decoded song came 50 samples late, source sample i would match decoded sample i + 50 and
  // the result would be 50.
  const int channels = source.channels;
  long bestLag = 0;
  double best = -1;
  for (long lag = -200; lag <= 200; ++lag) {
    double sum = 0;
    for (std::int64_t i = at; i < at + 400; ++i) {
      const std::int64_t j = i + lag;
      if (j < 0 || j >= source.frames) continue;
      sum += static_cast<double>(source.samples[static_cast<std::size_t>(i * channels)]) *
             decoded[static_cast<std::size_t>(j * channels)];
    }
    // Strictly greater, so of equal sums the smallest lag wins.
    if (sum > best) {
      best = sum;
      bestLag = lag;
    }
  }
  return bestLag;
}

// Each test on each song opens its own decoder, so no test inherits another's position.
class EveryKindOfSong : public ::testing::TestWithParam<TestSong> {
 protected:
  void SetUp() override {
    opened_ = OpenSong(kSongs / GetParam().file);
    // A fatal failure here keeps the test body from running, so decoder() is not called on a null
    // pointer.
    ASSERT_NE(opened_.decoder, nullptr) << GetParam().file << ": " << opened_.what;
  }
  SongDecoder& decoder() { return *opened_.decoder; }
  OpenedSong opened_;
};

TEST_P(EveryKindOfSong, CountsTheSongsOwnSamples) {
  const ClickTrack source = audio_test::SourceOf(GetParam());
  const SongFormat& format = decoder().format();
  EXPECT_EQ(format.formatName, GetParam().formatName);
  EXPECT_EQ(format.sampleRate, GetParam().sampleRate);
  EXPECT_EQ(format.channels, GetParam().channels);
  EXPECT_EQ(format.length, source.frames) << "the encoder's delay and padding are not the song's";

  const std::vector<float> all = DecodeAll(decoder());
  // The vector counts both channels of a stereo song, the format's length counts one.
  EXPECT_EQ(static_cast<std::int64_t>(all.size()), source.frames * format.channels) << "a full read gives length()";
  EXPECT_EQ(decoder().position(), format.length);
  EXPECT_EQ(decoder().error(), "");
}

TEST_P(EveryKindOfSong, PutsEverySampleWhereTheSongHasIt) {
  const ClickTrack source = audio_test::SourceOf(GetParam());
  const std::vector<float> all = DecodeAll(decoder());
  // LagAround relies on this: it indexes the decoded samples by the source's length.
  ASSERT_EQ(all.size(), source.samples.size());
  if (GetParam().lossless) {
    EXPECT_EQ(all, source.samples);
    return;
  }
  // A lossy copy differs in its values, never in where its clicks fall: the
  // first, one in the middle and the last.
  for (const std::int64_t click : {source.clicks.front(), source.clicks[source.clicks.size() / 2], source.clicks.back()}) {
    // Starting 100 samples early puts the whole click, at most 96 long, inside the 400 compared.
    // The first click, at 4410 or 4800, leaves room for the lag of -200, and the last one leaves
    // room for +200.
    EXPECT_EQ(LagAround(all, source, click - 100), 0) << "at the click at sample " << click;
  }
}

TEST_P(EveryKindOfSong, SeeksToTheExactSampleAReadFromTheStartReaches) {
  // The full read is the reference and leaves the decoder at the end, so the first seek, to 0, has
  // to go back.
  const std::vector<float> all = DecodeAll(decoder());
  const SongFormat format = decoder().format();
  const auto channels = static_cast<std::size_t>(format.channels);
  const std::int64_t length = format.length;
  // Where MP3 frames (1152 samples) and their halves meet, both ends, and places picked at random.
  std::vector<std::int64_t> places = {0, 1, 575, 576, 1151, 1152, 1153, 4607, length / 2, length - 300, length - 1};
  // A fixed seed, so a failing place comes up again on the next run.
  std::mt19937 random(20270103);
  std::uniform_int_distribution<std::int64_t> anywhere(0, length - 1);
  for (int i = 0; i < 40; ++i) places.push_back(anywhere(random));

  std::vector<float> block(256 * channels);
  for (const std::int64_t place : places) {
    ASSERT_TRUE(decoder().seek(place)) << place << ": " << decoder().error();
    EXPECT_EQ(decoder().position(), place);
    const std::size_t got = decoder().read(block.data(), 256);
    // Near the end less is left than asked for: `length - 300` still gives 256, `length - 1` gives
    // 1.
    const auto expected = static_cast<std::size_t>(std::min<std::int64_t>(256, length - place));
    ASSERT_EQ(got, expected) << "at " << place;
    const auto from = all.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(place) * channels);
    const std::vector<float> wanted(from, from + static_cast<std::ptrdiff_t>(got * channels));
    const std::vector<float> read(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(got * channels));
    // Exact equality, for lossy kinds too: decoding after a seek must give the very values of the
    // straight read.
    EXPECT_EQ(read, wanted) << "after a seek to " << place;
  }
  // The end itself is a valid place to seek to; one sample further is refused.
  ASSERT_TRUE(decoder().seek(length));
  EXPECT_EQ(decoder().read(block.data(), 256), 0u) << "nothing is read past the end";
  EXPECT_FALSE(decoder().seek(length + 1));
  EXPECT_EQ(decoder().position(), length) << "a seek refused leaves the position";
}

INSTANTIATE_TEST_SUITE_P(Songs, EveryKindOfSong, ::testing::ValuesIn(audio_test::TestSongs()),
                         [](const ::testing::TestParamInfo<TestSong>& info) {
                           std::string name = info.param.file;
                           // googletest takes only letters, digits and underscores in these names,
                           // so click-cbr.mp3 becomes click_cbr_mp3. The results must stay
                           // distinct, so two files may not differ in punctuation alone. The cast
                           // is there because isalnum is undefined for negative values.
                           std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
                           return name;
                         });

class SongsThatCannotBeRead : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random number keeps runs at the same time out of each other's folder.
    folder_ = fs::temp_directory_path() / ("orvanelle-songs-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder_ / "a folder.mp3");
  }
  void TearDown() override { fs::remove_all(folder_); }
  fs::path write(const std::string& name, const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the path is handed on.
    std::ofstream(folder_ / name, std::ios::binary) << bytes;
    return folder_ / name;
  }
  fs::path folder_;
};

TEST_F(SongsThatCannotBeRead, SayWhyInTheirOwnWords) {
  const std::string header = [] {
    // A WAV header for 16-bit stereo at 44.1 kHz with no samples after it.
    std::string h = "RIFF";
    const unsigned char rest[] = {36,  0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0,   0,   0,   1,   0,
                                  2,   0, 0x44, 0xAC, 0, 0, 0x10, 0xB1, 2, 0, 4, 0, 16, 0, 'd', 'a', 't', 'a',
                                  0,   0, 0, 0};
    // The length is given because the bytes contain zeros, at which a plain C string would end.
    h.append(reinterpret_cast<const char*>(rest), sizeof rest);
    return h;
  }();
  // The files are written as this table is built, before the first is opened. The same words under
  // two extensions must get the same answer, and an empty file a different one from a valid header
  // without samples.
  const struct {
    fs::path path;
    std::string what;
  } cases[] = {
      {folder_ / "missing.mp3", kSongNotFound},
      {folder_ / "a folder.mp3", kSongIsAFolder},
      {write("notes.mp3", "these are words, not a song\n"), kNotASong},
      {write("notes.wav", "these are words, not a song\n"), kNotASong},
      {write("empty.ogg", ""), kNotASong},
      {write("silent.wav", header), kSongHoldsNoSound},
  };
  for (const auto& c : cases) {
    const OpenedSong opened = OpenSong(c.path);
    EXPECT_EQ(opened.decoder, nullptr) << c.path;
    EXPECT_EQ(opened.what, c.what) << c.path;
  }
}

TEST_F(SongsThatCannotBeRead, ExceptThoseNamedInAnyLanguage) {
  // The name as the system holds it, which on Windows is not the ANSI code page's.
  const fs::path named = folder_ / fs::u8path(u8"Glocken \u00fcber dem \u6751 \u2013 1.flac");
  // The content is a song the other tests read, so a failure here points to the name.
  fs::copy_file(kSongs / "click.flac", named);
  const OpenedSong opened = OpenSong(named);
  ASSERT_NE(opened.decoder, nullptr) << opened.what;
  EXPECT_EQ(opened.decoder->format().formatName, "FLAC");
}

TEST(SongTimes, ShowWholeMillisecondsNeverPastTheEnd) {
  EXPECT_EQ(SongTimeText(0, 44100), "0:00.000");
  // 44099 samples are 0.99998 s: cut to .999, where rounding would show a full second.
  EXPECT_EQ(SongTimeText(44099, 44100), "0:00.999");
  // 187 s are 3:07, and 18170 / 44100 is 0.41202, so .412.
  EXPECT_EQ(SongTimeText(44100 * 187 + 18170, 44100), "3:07.412");
  // Minutes run on past 59; there is no hours field.
  EXPECT_EQ(SongTimeText(std::int64_t{48000} * 3600 * 2, 48000), "120:00.000");
  EXPECT_EQ(SongTimeTextMs(-1500.4), "-0:01.500");
}

}  // namespace
}  // namespace audio
