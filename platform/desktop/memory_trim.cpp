/*
 * Returns free heap memory to the system through glibc's malloc_trim.
 */
#include "platform/desktop/memory_trim.h"

#include <malloc.h>

namespace platform {

void MallocTrimmer::LiberarMemoria() { ::malloc_trim(0); }

}  // namespace platform
