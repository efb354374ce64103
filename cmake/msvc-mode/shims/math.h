// math.h - Wine's math.h, plus the functions that libc++'s <cmath> names and Wine's lacks:
// the long-double ones, erfc and nexttoward. Microsoft's math.h declares them all (long double
// is double there); Wine's leaves out what its own C run time does not export. Declared only: this
// tree is compiled, never linked.
#pragma once
#include_next <math.h>

#ifdef __cplusplus
extern "C" {
#endif
#define PELMORA_LONG_DOUBLE_1(name) long double __cdecl name(long double);
#define PELMORA_LONG_DOUBLE_2(name) long double __cdecl name(long double, long double);
PELMORA_LONG_DOUBLE_1(acosl)
PELMORA_LONG_DOUBLE_1(acoshl)
PELMORA_LONG_DOUBLE_1(asinl)
PELMORA_LONG_DOUBLE_1(asinhl)
PELMORA_LONG_DOUBLE_1(atanl)
PELMORA_LONG_DOUBLE_1(atanhl)
PELMORA_LONG_DOUBLE_2(atan2l)
PELMORA_LONG_DOUBLE_1(cbrtl)
PELMORA_LONG_DOUBLE_1(ceill)
PELMORA_LONG_DOUBLE_1(cosl)
PELMORA_LONG_DOUBLE_1(coshl)
PELMORA_LONG_DOUBLE_1(erfl)
PELMORA_LONG_DOUBLE_1(erfcl)
PELMORA_LONG_DOUBLE_1(expl)
PELMORA_LONG_DOUBLE_1(exp2l)
PELMORA_LONG_DOUBLE_1(expm1l)
PELMORA_LONG_DOUBLE_1(fabsl)
PELMORA_LONG_DOUBLE_2(fdiml)
PELMORA_LONG_DOUBLE_1(floorl)
PELMORA_LONG_DOUBLE_2(fmaxl)
PELMORA_LONG_DOUBLE_2(fminl)
PELMORA_LONG_DOUBLE_2(fmodl)
PELMORA_LONG_DOUBLE_2(hypotl)
PELMORA_LONG_DOUBLE_1(lgammal)
PELMORA_LONG_DOUBLE_1(logl)
PELMORA_LONG_DOUBLE_1(log10l)
PELMORA_LONG_DOUBLE_1(log1pl)
PELMORA_LONG_DOUBLE_1(log2l)
PELMORA_LONG_DOUBLE_1(logbl)
PELMORA_LONG_DOUBLE_1(nearbyintl)
PELMORA_LONG_DOUBLE_2(nextafterl)
PELMORA_LONG_DOUBLE_2(nexttowardl)
PELMORA_LONG_DOUBLE_2(powl)
PELMORA_LONG_DOUBLE_2(remainderl)
PELMORA_LONG_DOUBLE_1(sinl)
PELMORA_LONG_DOUBLE_1(sinhl)
PELMORA_LONG_DOUBLE_1(sqrtl)
PELMORA_LONG_DOUBLE_1(tanl)
PELMORA_LONG_DOUBLE_1(tanhl)
PELMORA_LONG_DOUBLE_1(tgammal)
#undef PELMORA_LONG_DOUBLE_1
#undef PELMORA_LONG_DOUBLE_2
long double __cdecl frexpl(long double, int*);
int __cdecl ilogbl(long double);
long double __cdecl ldexpl(long double, int);
long double __cdecl modfl(long double, long double*);
long double __cdecl remquol(long double, long double, int*);
long double __cdecl scalbnl(long double, int);
long double __cdecl scalblnl(long double, long);
double __cdecl erfc(double);
float __cdecl erfcf(float);
double __cdecl nexttoward(double, long double);
float __cdecl nexttowardf(float, long double);
#ifdef __cplusplus
}
#endif
