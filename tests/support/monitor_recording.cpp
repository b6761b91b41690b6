/*
 * Records a sound source through a parec child process whose output is a pipe, and works out when
 * clicks were played. A reader thread keeps no audio, only the positions of loud samples and, for
 * each read, its arrival time and the running sample count, all under mutex_. clicks() turns these
 * into times and needs a second of recording after a click to place it, so recording has to go on
 * that long past the last one.
 */
#include "tests/support/monitor_recording.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

extern char** environ;

MonitorRecording::MonitorRecording(const std::string& source, int sampleRate) : rate_(sampleRate) {
  int fds[2];
  if (::pipe(fds) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // In the child the pipe's write end becomes standard output, and then both original descriptors
  // are closed.
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  const std::string device = "--device=" + source;
  const std::string rate = "--rate=" + std::to_string(sampleRate);
  // A small fragment: each read arrives soon after its samples were played.
  const char* arguments[] = {"parec", device.c_str(), "--raw", "--format=s16le", rate.c_str(), "--channels=1",
                             "--latency-msec=2", nullptr};
  pid_t pid = -1;
  if (posix_spawnp(&pid, "parec", &actions, nullptr, const_cast<char**>(arguments), environ) == 0) pid_ = pid;
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  pipe_ = fds[0];
  if (pid_ > 0) reader_ = std::thread([this] { readLoop(); });
}

MonitorRecording::~MonitorRecording() {
  stop();
  if (pipe_ >= 0) ::close(pipe_);
}

bool MonitorRecording::waitUntilRecording(std::chrono::milliseconds timeout) const {
  const Clock::time_point end = Clock::now() + timeout;
  // A fifth of a second of samples: 9600 at a rate of 48000.
  const std::int64_t enough = rate_ / 5;  // a few of parec's reads
  std::unique_lock<std::mutex> lock(mutex_);
  return arrived_.wait_until(lock, end, [&] { return count_ >= enough; });
}

void MonitorRecording::stop() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    pid_ = 0;  // recorded, not recording
  }
  // With parec gone and this process's own write end closed in the constructor, read returns 0 and
  // the thread ends, so the join does not hang.
  if (reader_.joinable()) reader_.join();
}

void MonitorRecording::readLoop() {
  std::vector<std::int16_t> buffer(4096);
  std::size_t carry = 0;  // an odd byte left from the last read
  unsigned char odd = 0;
  for (;;) {
    unsigned char* bytes = reinterpret_cast<unsigned char*>(buffer.data());
    // A read may end in the middle of a sample. Of 5 bytes, 4 make two samples and the fifth goes
    // to the front of the buffer, with the next read landing behind it.
    if (carry) bytes[0] = odd;
    const ssize_t got = ::read(pipe_, bytes + carry, buffer.size() * 2 - carry);
    const Clock::time_point now = Clock::now();
    if (got <= 0) {
      std::lock_guard<std::mutex> lock(mutex_);
      arrived_.notify_all();
      return;
    }
    const std::size_t total = carry + static_cast<std::size_t>(got);
    const std::size_t count = total / 2;
    carry = total % 2;
    if (carry) odd = bytes[total - 1];
    std::lock_guard<std::mutex> lock(mutex_);
    for (std::size_t i = 0; i < count; ++i) {
      if (std::abs(int{buffer[i]}) > 8000) loud_.push_back(count_);
      ++count_;
    }
    // `through` is the count after this read, so the read's last sample has index through - 1.
    reads_.push_back({now, count_});
    arrived_.notify_all();
  }
}

std::vector<MonitorRecording::Clock::time_point> MonitorRecording::clicks(std::int64_t quietSamples) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<Clock::time_point> found;
  // Far enough back for a loud sample at index 0 to count as a click.
  std::int64_t last = -quietSamples - 1;
  std::size_t first = 0;  // the first read within a second before the click
  for (const std::int64_t index : loud_) {
    // Only a click with a second's reads on either side is placed.
    if (!reads_.empty() && reads_.back().through < index + rate_) break;
    // The gap is measured from the previous loud sample, not from the click's start, so one burst
    // counts once. With quietSamples at 100, loud samples at 500, 501, 540 and 700 give clicks at
    // 500 and 700.
    if (index - last > quietSamples) {
      while (first < reads_.size() && reads_[first].through < index - rate_) ++first;
      // Delays only ever make a read late, so the earliest estimate among the reads is the closest
      // one.
      Clock::duration earliest = Clock::duration::max();
      for (std::size_t r = first; r < reads_.size() && reads_[r].through <= index + rate_; ++r) {
        if (reads_[r].through <= index) continue;
        // Sample `index` was played no later than this read's arrival, less
        // the samples that came after it in the read.
        const auto after = std::chrono::duration<double>(static_cast<double>(reads_[r].through - 1 - index) / rate_);
        // At a rate of 48000, for index 1000 and a read through 1480, 479 samples came after it,
        // so the estimate is about 10 ms before that read arrived.
        earliest = std::min(earliest, reads_[r].at.time_since_epoch() - std::chrono::duration_cast<Clock::duration>(after));
      }
      if (earliest != Clock::duration::max()) found.push_back(Clock::time_point(earliest));
    }
    last = index;
  }
  return found;
}

std::int64_t MonitorRecording::samples() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return count_;
}
