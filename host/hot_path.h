// hot_path.h - keeping the services a plug-in calls once per voxel short.
//
// A merge calls tGetNrOfVoxelsOfROI and tGetCoordsOfVoxelOfROI once for every voxel, millions of
// times. Their checks (the calling thread, the index ranges, scripted answers) almost never find
// anything; what they do when they do is kept in functions of its own, out of line, so that the
// common path stays a few compares and loads with nothing to save and restore around it.
#pragma once

#if defined(__GNUC__)
// A rare path: never inlined into its caller, laid out apart from the hot code.
#define NEROLT_RARE_PATH __attribute__((cold, noinline))
// A short function on the hot path: always inlined, whatever the number of its callers.
#define NEROLT_HOT_INLINE inline __attribute__((always_inline))
#elif defined(_MSC_VER)
#define NEROLT_RARE_PATH __declspec(noinline)
#define NEROLT_HOT_INLINE __forceinline
#else
#define NEROLT_RARE_PATH
#define NEROLT_HOT_INLINE inline
#endif
