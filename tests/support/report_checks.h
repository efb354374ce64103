// report_checks.h - what the tests of the host's reports share: whether this is a sanitizer
// build, and a plain "does the report say this" test.
#pragma once

#include <string>

// Under the sanitizers their own reports replace the host's crash report, by design: the tests
// that read a crash report expect the sanitizer's instead.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

inline bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}
