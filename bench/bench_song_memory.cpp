// What the player holds for a 5-minute song while it plays: the decoder's
// state and a ring of a few hundred milliseconds, never the decoded song.
// Beside it, the same song decoded whole into memory, as a player that
// loads its song first would hold it; the figures are the growth of this
// process's resident memory over what it held before.
//
// The song plays on a private sound server's null sink: a WAV, and a VBR
// MP3 made from it by lame.

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "audio/song_decoder.h"
#include "audio/song_output.h"
#include "tests/support/click_track.h"
#include "tests/support/process_memory.h"
#include "tests/support/sound_server.h"

namespace {

using namespace std::chrono_literals;

constexpr int kRate = 44100;
constexpr std::int64_t kSongMs = 5 * 60 * 1000;

double Mb(std::int64_t kb) { return static_cast<double>(kb) / 1024.0; }

void Measure(const char* kind, const std::string& path) {
  const audio::OpenedSong opened = audio::OpenSong(path);
  if (!opened.decoder) {
    std::printf("%s: cannot be read: %s\n", kind, opened.what.c_str());
    return;
  }
  const audio::SongFormat format = opened.decoder->format();
  const double decodedMb = static_cast<double>(format.length) * format.channels * sizeof(float) / (1024.0 * 1024.0);

  // Playing: three seconds in, as the show runs.
  const std::int64_t before = StatusKb("VmRSS");
  std::int64_t playing = 0;
  {
    audio::SongOutput output;
    output.play(path, "song", std::chrono::milliseconds(kSongMs));
    QTest::qWait(3000);
    playing = StatusKb("VmRSS") - before;
    if (!output.heardAt(std::chrono::steady_clock::now())) std::printf("  (%s was not heard)\n", kind);
  }
  // Decoded whole.
  const std::int64_t beforeWhole = StatusKb("VmRSS");
  std::int64_t whole = 0;
  {
    audio::OpenedSong again = audio::OpenSong(path);
    std::vector<float> samples(static_cast<std::size_t>(format.length) * static_cast<std::size_t>(format.channels));
    again.decoder->read(samples.data(), static_cast<std::size_t>(format.length));
    whole = StatusKb("VmRSS") - beforeWhole;
  }
  const double ratio = Mb(playing) / decodedMb;
  std::printf("%-8s decoded %7.1f MB; the player holds %6.2f MB more while it plays, decoded whole %7.1f MB more: "
              "%.3f of the decoded song (target below 0.05): %s\n",
              kind, decodedMb, Mb(playing), Mb(whole), ratio, ratio < 0.05 ? "met" : "MISSED");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  SoundServer server;
  if (!server.running()) {
    std::printf("no sound server: %s\n", server.whyNot().c_str());
    return 1;
  }
  QTemporaryDir dir;
  const std::string wav = dir.filePath(QStringLiteral("song.wav")).toStdString();
  const std::string mp3 = dir.filePath(QStringLiteral("song.mp3")).toStdString();
  if (!WriteClickTrack(wav, EvenClicks(kRate, kSongMs, 500))) return 1;
  QProcess lame;
  lame.start(QStringLiteral("lame"), {QStringLiteral("--silent"), QStringLiteral("-V"), QStringLiteral("2"),
                                     QString::fromStdString(wav), QString::fromStdString(mp3)});
  const bool haveMp3 = lame.waitForFinished(120000) && lame.exitCode() == 0;

  // Libraries and the server's connection are had once before anything is measured.
  {
    audio::SongOutput warm;
    warm.play(wav, "song", 1s);
    QTest::qWait(500);
  }
  std::printf("A 5-minute song playing on a null sink:\n");
  Measure("WAV", wav);
  if (haveMp3) {
    Measure("VBR MP3", mp3);
  } else {
    std::printf("VBR MP3: lame could not make one\n");
  }
  return 0;
}
