#include "monitor/thread_waits.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

namespace monitor {

ThreadWaits::ThreadWaits() : record_(::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC)) {}

ThreadWaits::~ThreadWaits() {
  if (record_ >= 0) ::close(record_);
}

namespace {

bool ReadWaited(int record, ThreadWaits::Clock::duration& waited) {
  // "<ns on a processor> <ns waiting for one> <times run>", made afresh at each read from the start.
  char text[96];
  const ssize_t got = ::pread(record, text, sizeof text - 1, 0);
  if (got <= 0) return false;
  text[got] = '\0';
  unsigned long long ran = 0, ns = 0;
  if (std::sscanf(text, "%llu %llu", &ran, &ns) != 2) return false;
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
bool ThreadWaits::BeforeSleep(Sample& sample) const {
  return ReadWaited(record_, sample.waited) && ReadSleeps(sample.sleeps);
}

bool ThreadWaits::AfterWaking(Sample& sample) const {
  return ReadSleeps(sample.sleeps) && ReadWaited(record_, sample.waited);
}

}  // namespace monitor
