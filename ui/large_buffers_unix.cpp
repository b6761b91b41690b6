#include "ui/large_buffers.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void KeepLargeBuffersMapped() {
#if defined(__GLIBC__)
  // A fixed threshold also stops the C library from raising it as large
  // buffers are freed, which would put the next ones back on its heap.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}
