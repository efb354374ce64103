// ctype.h - Wine's ctype.h, plus the locale-taking _islower_l and _isupper_l, which libc++'s
// locale support names and Microsoft's ctype.h declares. Declared only: never linked.
#pragma once
#include_next <ctype.h>

#ifdef __cplusplus
extern "C" {
#endif
int __cdecl _islower_l(int, _locale_t);
int __cdecl _isupper_l(int, _locale_t);
#ifdef __cplusplus
}
#endif
