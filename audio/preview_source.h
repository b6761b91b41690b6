#pragma once
// The song as the editor's preview plays it: from any moment of the show,
// at full, half or quarter speed with its pitch kept, over the show's loop,
// with a click on each timing mark when asked.
//
// Positions here are the show's time in the song's samples: sample 0 is the
// show's start and the song's first sample. Past the song's end, up to the
// loop's end, comes silence, as the player plays a show longer than its song.
//
// Output frame k (counted from the first frame rendered) stands for show
// sample ShowSampleOf(k): from + k * speed, over the loop. Slower speeds go
// through SoundTouch's time-stretch, which holds its output to that count
// within some tens of milliseconds of output time.
//
// Clicks are mixed into the output itself, after any stretch, so a click
// lasts its own few milliseconds at every speed, and falls on the output
// frame that stands for its mark.
//
// Used by one thread at a time (the preview's decoding thread). Plain C++.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "audio/song_decoder.h"

namespace soundtouch {
class SoundTouch;
}

namespace audio {

struct PreviewPlan {
  std::int64_t from = 0;       // the show sample the output starts at
  double speed = 1.0;          // 1, 0.5 or 0.25
  std::int64_t loopBegin = 0;  // the output goes on from here after loopEnd
  std::int64_t loopEnd = 0;    // 0: never loops (the song, then silence)
  std::vector<std::int64_t> clicks;  // show samples, rising; empty for none
};

// The plan as it is played: a loop that does not hold `from` is no loop,
// and the speed is kept between an eighth and full.
PreviewPlan PlayedPlan(PreviewPlan plan);
// The show sample that output frame `k` stands for under a played plan.
double ShowSampleOf(const PreviewPlan& played, double k);

class PreviewSource {
 public:
  PreviewSource(std::unique_ptr<SongDecoder> decoder, PreviewPlan plan);
  ~PreviewSource();
  PreviewSource(const PreviewSource&) = delete;
  PreviewSource& operator=(const PreviewSource&) = delete;

  int sampleRate() const { return rate_; }
  int channels() const { return channels_; }

  // The next `frames` output frames, interleaved, always all of them
  // (silence where the song has ended or could not be read).
  void Render(float* interleaved, std::size_t frames);

  // The show sample that output frame `k` stands for (fractional at slower speeds).
  double ShowSampleOf(double k) const { return audio::ShowSampleOf(plan_, k); }
  const PreviewPlan& plan() const { return plan_; }

 private:
  // The next `frames` show samples at full speed, over the loop: the song, or silence.
  void ReadShow(float* interleaved, std::size_t frames);
  void MixClicks(float* interleaved, std::size_t frames, std::int64_t firstOutput);

  std::unique_ptr<SongDecoder> decoder_;
  PreviewPlan plan_;
  int rate_;
  int channels_;
  std::int64_t readAt_;        // the next show sample ReadShow gives
  std::int64_t rendered_ = 0;  // output frames rendered so far
  std::unique_ptr<soundtouch::SoundTouch> stretch_;
  std::vector<float> chunk_;
  std::vector<float> click_;   // one click, mono
  std::int64_t clickStartedAt_ = -1;  // the output frame the sounding click began on
  std::size_t nextClick_ = 0;  // into plan_.clicks, for the output's current pass
};

}  // namespace audio
