#pragma once
// Where the notes of a song start (onsets) and where its beats fall, found
// from the song itself, for the editor's Find onsets and Find beats.
//
// Onsets: spectral flux. The song, its channels mixed, is cut into windows
// of about 23 ms every 5.8 ms; each window's spectrum (a real FFT, by
// KissFFT) is compressed by a logarithm, and how much it rose over the
// window before, summed over the bins, is the onset strength. A peak of the
// strength that stands above the strength around it is an onset; its
// moment is then placed to the millisecond where the song's loudness, kept
// per millisecond, rises most within that window.
//
// Beats: the tempo is the period at which the onset strength best repeats
// (its autocorrelation, between 50 and 220 beats a minute, leaning towards
// 120 as listeners do); the beats are the path through the strength that
// keeps closest to that period and on the strongest onsets (dynamic
// programming), each drawn to an onset within a sixteenth of a beat, and
// the tempo is then the straight line through them.
//
// Fed a song in pieces as it decodes, so nothing the size of the song is
// kept: a number per 5.8 ms and per millisecond.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "audio/song_decoder.h"

namespace audio {

struct SongBeats {
  std::vector<double> beatsMs;  // rising
  double tempoBpm = 0;          // 0 when the song holds too few onsets to keep a beat
};

class OnsetDetector {
 public:
  OnsetDetector(int sampleRate, int channels);
  ~OnsetDetector();
  OnsetDetector(const OnsetDetector&) = delete;
  OnsetDetector& operator=(const OnsetDetector&) = delete;

  // The song's next `frames` interleaved frames.
  void Add(const float* interleaved, std::size_t frames);

  // Once every frame is in: the onsets, in ms from the song's first sample, rising.
  std::vector<double> Onsets() const;
  SongBeats Beats() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Reads `decoder` from its start to its end through a detector. Stops early,
// giving an empty result, once `stop` is set; a read that fails part way
// leaves what came before it (the decoder's error() says why).
std::unique_ptr<OnsetDetector> DetectOnsets(SongDecoder& decoder, const std::atomic<bool>* stop = nullptr);

}  // namespace audio
