#pragma once
// A sound server of the test's own: a private daemon whose only, default
// sink discards what it plays (a null sink), reached through a private
// runtime folder, so tests and benchmarks neither need nor disturb a
// desktop's sound. Programs made from then on find it through the
// environment (PULSE_SERVER).

#include <string>

#include <QString>
#include <QTemporaryDir>

class SoundServer {
 public:
  static constexpr const char* kSink = "orvanelle_null";

  // Starts the daemon, or says why it cannot in whyNot().
  SoundServer();
  ~SoundServer();
  SoundServer(const SoundServer&) = delete;
  SoundServer& operator=(const SoundServer&) = delete;

  bool running() const { return pid_ > 0; }
  const std::string& whyNot() const { return whyNot_; }

  // Ends the daemon, as when the machine's sound server goes away; start()
  // brings a fresh one up at the same place.
  void kill();
  bool start();
  // Takes the null sink away and puts it back (`pactl`).
  bool unloadSink();
  bool loadSink();

  // The null sink's monitor, for recording what it played.
  static std::string monitor() { return std::string(kSink) + ".monitor"; }
  // For a program's environment: where the server is.
  QString address() const;
  // The null sink's latency as the server reports it now, in ms: a sample
  // reaches its monitor that long before it counts as played. Negative
  // when it cannot tell.
  double sinkLatencyMs() const;
  // Runs `pactl` with `arguments` against this server; its output, or empty.
  std::string pactl(const QStringList& arguments, bool* ok = nullptr) const;

 private:
  QTemporaryDir dir_;
  qint64 pid_ = -1;
  std::string whyNot_;
};

// Makes ORVANELLE's programs created from now on find no sound server at all.
void PointAtNoSoundServer();
