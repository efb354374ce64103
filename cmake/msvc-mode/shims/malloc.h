// malloc.h - Wine's malloc.h, and _get_heap_handle, which Microsoft's malloc.h declares and
// Wine's lacks (Wine's C run time exports it all the same). The stand-in host's heap census asks
// it for the C run time's heap.
#pragma once
#include_next <malloc.h>
#include <stdint.h>
#if defined(__cplusplus)
extern "C" {
#endif
_ACRTIMP intptr_t __cdecl _get_heap_handle(void);
#if defined(__cplusplus)
}
#endif
