/*
 * Supplies a controller that holds no device itself and only reports the name of port 1.
 */
#include "bench/stall_controller.h"
#include "device/port_name.h"

namespace bench {
namespace {

class NamedPort : public StallController {
 public:
  std::string name() const override { return device::PortNameFor(1).toStdString(); }
};

}  // namespace

std::unique_ptr<StallController> StallController::Plug() { return std::make_unique<NamedPort>(); }

}  // namespace bench
