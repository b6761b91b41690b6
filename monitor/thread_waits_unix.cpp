#include "monitor/thread_waits.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <system_error>

namespace monitor {

ThreadWaits::ThreadWaits() : record_(::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC)) {}

ThreadWaits::~ThreadWaits() {
  if (record_ >= 0) ::close(record_);
}

namespace {

bool ReadWaited(int record, ThreadWaits::Clock::duration& waited) {
  // "<ns on a processor> <ns waiting for one> <times run>", made afresh at each read from the start.
  char text[96];
  const ssize_t got = ::pread(record, text, sizeof text, 0);
  if (got <= 0) return false;
  const char* end = text + got;
  const char* field = std::find(static_cast<const char*>(text), end, ' ');
  unsigned long long ns = 0;
  if (field == end || std::from_chars(field + 1, end, ns).ec != std::errc()) return false;
  waited = std::chrono::nanoseconds(ns);
  return true;
}

bool ReadSleeps(long& sleeps) {
  rusage usage{};
  if (::getrusage(RUSAGE_THREAD, &usage) != 0) return false;
  sleeps = usage.ru_nvcsw;
  return true;
}

}  // namespace

// Reading the record may itself sleep: the sleeps are counted after it before
// a wait, and before it after one, so such a sleep never passes for the
// wait's; the time waited is read the other way round, so it is never short.
bool ThreadWaits::BeforeSleep(Sample& sample) {
  if (!lastWaited_) {
    Clock::duration waited{};
    if (!ReadWaited(record_, waited)) return false;
    lastWaited_ = waited;
  }
  sample.waited = *lastWaited_;
  return ReadSleeps(sample.sleeps);
}

bool ThreadWaits::AfterWaking(Sample& sample) {
  lastWaited_.reset();
  if (!ReadSleeps(sample.sleeps) || !ReadWaited(record_, sample.waited)) return false;
  lastWaited_ = sample.waited;
  return true;
}

}  // namespace monitor
