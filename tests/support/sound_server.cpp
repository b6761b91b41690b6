/*
 * Runs a private PulseAudio daemon and drives it through `pactl`, with the runtime folder, socket
 * and log all under one temporary folder. The constructor prepares that folder and calls start(),
 * which launches the daemon and polls it with pactl() until it answers. pid_ is the shared state:
 * it is positive from launch until kill(), and running() reads nothing else. The socket path
 * depends on the folder alone, so a daemon started after kill() is found at the same address.
 */
#include "tests/support/sound_server.h"

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <regex>
#include <thread>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace {

QString Runtime(const QTemporaryDir& dir) { return dir.filePath(QStringLiteral("runtime")); }

// Changes a copy that only child processes get. PULSE_SERVER is overwritten here, so a value
// already in this process cannot send `pactl` to another server.
QProcessEnvironment ServerEnvironment(const QTemporaryDir& dir) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), Runtime(dir));
  environment.insert(QStringLiteral("HOME"), dir.path());
  environment.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + Runtime(dir) + QStringLiteral("/native"));
  environment.remove(QStringLiteral("DISPLAY"));
  return environment;
}

}  // namespace

SoundServer::SoundServer() {
  if (!dir_.isValid()) {
    whyNot_ = "no temporary folder for the sound server";
    return;
  }
  QDir().mkpath(Runtime(dir_));
  // A runtime folder has to be open to its owner alone (mode 0700).
  QFile::setPermissions(Runtime(dir_), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty()) {
    whyNot_ = "pulseaudio is not installed (apt-get install pulseaudio pulseaudio-utils)";
    return;
  }
  // Set only on success, so a failed start leaves the caller's environment as it was.
  if (start()) qputenv("PULSE_SERVER", address().toLocal8Bit());
}

SoundServer::~SoundServer() { kill(); }

QString SoundServer::address() const { return QStringLiteral("unix:") + Runtime(dir_) + QStringLiteral("/native"); }

bool SoundServer::start() {
  if (running()) return true;
  QProcess daemon;
  daemon.setProcessEnvironment(ServerEnvironment(dir_));
  daemon.setProgram(QStringLiteral("pulseaudio"));
  // No configuration of the machine's: only a null sink, the one default,
  // and the socket; never an idle exit. As root it warns, and runs.
  daemon.setArguments({QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                       QStringLiteral("--use-pid-file=no"), QStringLiteral("--log-target=file:") + dir_.filePath(QStringLiteral("log")),
                       QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=%1").arg(QLatin1String(kSink)),
                       QStringLiteral("-L"), QStringLiteral("module-native-protocol-unix socket=") + Runtime(dir_) + QStringLiteral("/native")});
  daemon.setStandardOutputFile(QProcess::nullDevice());
  daemon.setStandardErrorFile(QProcess::nullDevice());
  qint64 pid = -1;
  if (!daemon.startDetached(&pid)) {
    whyNot_ = "pulseaudio cannot be started";
    return false;
  }
  // Stored before the server has answered, so that kill() below can end a daemon that never does.
  pid_ = pid;
  // Ready once it answers; a daemon that ends first cannot start here.
  for (int attempt = 0; attempt < 100; ++attempt) {
    bool ok = false;
    pactl({QStringLiteral("info")}, &ok);
    if (ok) return true;
    if (::waitpid(static_cast<pid_t>(pid_), nullptr, WNOHANG) == pid_) break;
    // 100 attempts with 50 ms pauses give the daemon about 5 s, plus the time the `pactl` runs
    // take.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  QFile log(dir_.filePath(QStringLiteral("log")));
  log.open(QIODevice::ReadOnly);
  // Only the last 400 bytes of the log are kept, where the final error stands.
  whyNot_ = "pulseaudio did not start: " + log.readAll().trimmed().right(400).toStdString();
  kill();
  return false;
}

void SoundServer::kill() {
  if (!running()) return;
  ::kill(static_cast<pid_t>(pid_), SIGKILL);
  // Detached, it is still this process's child until reaped.
  ::waitpid(static_cast<pid_t>(pid_), nullptr, 0);
  pid_ = -1;
  // SIGKILL leaves the daemon no chance to remove its socket, and the next one binds the same
  // path.
  QFile::remove(Runtime(dir_) + QStringLiteral("/native"));
}

std::string SoundServer::pactl(const QStringList& arguments, bool* ok) const {
  QProcess process;
  process.setProcessEnvironment(ServerEnvironment(dir_));
  process.start(QStringLiteral("pactl"), arguments);
  // False too when `pactl` is missing or takes over 10 s.
  const bool done = process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
                    process.exitCode() == 0;
  if (ok) *ok = done;
  return process.readAllStandardOutput().toStdString();
}

double SoundServer::sinkLatencyMs() const {
  static const std::regex latency(R"(Latency: (\d+) usec)");
  // Kept in a variable because the match points into this string.
  const std::string listing = pactl({QStringLiteral("list"), QStringLiteral("sinks")});
  std::smatch match;
  // Empty output from a failed `pactl` ends here too. Otherwise the first match counts: "Latency:
  // 25000 usec" gives 25.0.
  if (!std::regex_search(listing, match, latency)) return -1;
  return std::stod(match[1]) / 1000.0;
}

bool SoundServer::unloadSink() {
  bool ok = false;
  pactl({QStringLiteral("unload-module"), QStringLiteral("module-null-sink")}, &ok);
  return ok;
}

// Reuses kSink, so monitor() names the right source again.
bool SoundServer::loadSink() {
  bool ok = false;
  pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
         QStringLiteral("sink_name=%1").arg(QLatin1String(kSink))},
        &ok);
  return ok;
}

void PointAtNoSoundServer() {
  // Static, so the folder lasts until the process exits; nothing here creates "none" in it.
  static QTemporaryDir nowhere;
  qputenv("PULSE_SERVER", ("unix:" + nowhere.filePath(QStringLiteral("none"))).toLocal8Bit());
}
