#pragma once
// What bench_stalls plays into: a pseudo-terminal's end that reads every
// packet on Linux; elsewhere the port Orvanelle opens anyway (serial port 1,
// or ORVANELLE_PORT), such as one that Wine maps to a terminal.

#include <memory>
#include <string>

namespace bench {

class StallController {
 public:
  virtual ~StallController() = default;
  // Plugged in, and named as the program's port.
  static std::unique_ptr<StallController> Plug();
  virtual std::string name() const = 0;
};

}  // namespace bench
