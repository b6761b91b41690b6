/*
 * Writes each line to the standard output handle with WriteFile, repeating for whatever remains
 * until the line is out or a call fails.
 */
#include <windows.h>

#include <system_error>

#include "monitor/standard_output.h"

namespace monitor {
namespace {

class WindowsStandardOutput : public LineSink {
 public:
  bool Write(const std::string& line, std::string& error) override {
    const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    const char* rest = line.data();
    std::size_t left = line.size();
    while (left > 0) {
      DWORD wrote = 0;
      // A null handle means the process has no standard output; INVALID_HANDLE_VALUE means the
      // lookup itself failed.
      if (out == nullptr || out == INVALID_HANDLE_VALUE ||
          !::WriteFile(out, rest, static_cast<DWORD>(left), &wrote, nullptr) || wrote == 0) {
        const DWORD code = ::GetLastError();
        error = code != 0 ? std::system_category().message(static_cast<int>(code)) : "nothing was written";
        return false;
      }
      rest += wrote;
      left -= wrote;
    }
    return true;
  }
};

}  // namespace

std::unique_ptr<LineSink> StandardOutput() { return std::make_unique<WindowsStandardOutput>(); }

}  // namespace monitor
