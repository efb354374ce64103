// time.h - Wine's time.h, plus `struct timespec`, which libc++'s threading support names.
// Microsoft's C run time declares it (with timespec_get); Wine's time.h does not.
#pragma once
#include_next <time.h>

#ifndef _TIMESPEC_DEFINED
#define _TIMESPEC_DEFINED
struct timespec {
    time_t tv_sec;
    long tv_nsec;
};
#endif
