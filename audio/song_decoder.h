#pragma once
// Reading a song: MP3 through mpg123, Ogg Vorbis through libvorbisfile,
// WAV, FLAC and Ogg Opus through libsndfile, all as interleaved float frames.
//
// Positions are counted in the file's own samples per channel (frames), at
// its own rate: sample 0 is the song's first sample, an MP3 encoder's delay
// and padding trimmed (as the encoder's info frame gives them), and length()
// is the exact count of samples the song holds, found when it is opened (for
// an MP3 by reading every frame's header; its table of contents is never
// trusted, a seek by it lands hundreds of milliseconds off). seek() lands on
// the exact sample; read() after it gives what a read from the start would
// have given there.
//
// One SongDecoder is used by one thread at a time; several may be open on
// one file at once (a player and a waveform worker, say). Nothing here
// prints or throws: a song that cannot be opened gives the reason in the
// words of audio/song_messages.h, and a read that fails part way gives what
// it could and says why in error().

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace audio {

struct SongFormat {
  std::string formatName;   // "MP3", "WAV", "FLAC", "Ogg Vorbis", "Ogg Opus", ...
  int sampleRate = 0;       // samples per second per channel
  int channels = 0;         // 1 or more; frames are interleaved
  std::int64_t length = 0;  // samples per channel, delay and padding trimmed
};

class SongDecoder {
 public:
  virtual ~SongDecoder() = default;
  SongDecoder(const SongDecoder&) = delete;
  SongDecoder& operator=(const SongDecoder&) = delete;

  const SongFormat& format() const { return format_; }

  // Up to `frames` frames into `interleaved` (room for frames * channels
  // floats, each in -1..1), from position(). Returns the frames read: fewer
  // only at the song's end or when reading failed (then error() says why).
  virtual std::size_t read(float* interleaved, std::size_t frames) = 0;

  // Moves to `sample` (0 to length()); false, with error() set, when the
  // file cannot be read there. The position is then unchanged.
  virtual bool seek(std::int64_t sample) = 0;

  // The sample the next read() starts at.
  std::int64_t position() const { return position_; }

  // Why the last read() or seek() fell short, as audio/song_messages.h words
  // it about the song ("it"); empty while nothing has failed.
  const std::string& error() const { return error_; }

 protected:
  SongDecoder() = default;
  SongFormat format_;
  std::int64_t position_ = 0;
  std::string error_;
};

struct OpenedSong {
  std::unique_ptr<SongDecoder> decoder;  // null when the song cannot be read
  std::string what;                      // then why, about the song as "it": "there is no such file"
};

// Opens the song at `path` and counts its samples. The kind of file is told
// by its contents; a name ending in ".mp3" settles only what they leave open.
OpenedSong OpenSong(const std::filesystem::path& path);

}  // namespace audio
