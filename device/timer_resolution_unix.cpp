/*
 * Makes no timer request here, so raised_ stays false throughout.
 */
#include "device/timer_resolution.h"

namespace device {

FineTimerResolution::FineTimerResolution() = default;
FineTimerResolution::~FineTimerResolution() = default;

}  // namespace device
