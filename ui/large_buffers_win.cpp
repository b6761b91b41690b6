#include "ui/large_buffers.h"

// The Windows heap already takes blocks this large straight from the system.
void KeepLargeBuffersMapped() {}
