// text_fingerprint.h - a short fingerprint of a long text, for checking files too large to keep
// in the sources (FNV-1a, 64 bits: the same on every platform and standard library).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

inline std::string fingerprintOf(const std::string& text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%08lx%08lx", static_cast<unsigned long>(hash >> 32),
                  static_cast<unsigned long>(hash & 0xffffffffu));
    return hex;
}
