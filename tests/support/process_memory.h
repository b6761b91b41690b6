#pragma once

// What this process holds, from /proc/self/status, for the tests and
// benchmarks that load big files.

#include <cstdint>
#include <fstream>
#include <string>

// AddressSanitizer's shadow memory does not fit under an address-space limit,
// so the tests that set one are skipped in that build.
#if defined(__SANITIZE_ADDRESS__)
#define ORVANELLE_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVANELLE_ADDRESS_SANITIZER 1
#endif
#endif

// A figure in kB ("VmRSS", "VmHWM", "VmSize", "VmPeak"); -1 if it is not there.
inline std::int64_t StatusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0) return std::stoll(line.substr(key.size()));
  }
  return -1;
}
