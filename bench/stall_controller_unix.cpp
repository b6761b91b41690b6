/*
 * Wraps the tests' pseudo-terminal as the benchmark's controller; it becomes the program's port on
 * construction, so plug it in before the program opens one.
 */
#include "bench/stall_controller.h"
#include "tests/support/controller_terminal.h"

namespace bench {
namespace {

class Terminal : public StallController {
 public:
  Terminal() { terminal_.becomeTheProgramsPort(); }
  std::string name() const override { return "a pseudo-terminal"; }

 private:
  ControllerTerminal terminal_;
};

}  // namespace

std::unique_ptr<StallController> StallController::Plug() { return std::make_unique<Terminal>(); }

}  // namespace bench
