// stdlib.h - Wine's stdlib.h, plus what libc++'s locale support names and Wine's lacks:
// MB_CUR_MAX (Wine has only __mb_cur_max) and the locale-taking _strtof_l and _strtod_l, all of
// which Microsoft's stdlib.h declares. Declared only: this tree is compiled, never linked.
#pragma once
#include_next <stdlib.h>

#ifndef MB_CUR_MAX
#define MB_CUR_MAX ___mb_cur_max_func()
#endif
#ifdef __cplusplus
extern "C" {
#endif
float __cdecl _strtof_l(const char*, char**, _locale_t);
double __cdecl _strtod_l(const char*, char**, _locale_t);
#ifdef __cplusplus
}
#endif
