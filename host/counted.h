// counted.h - "1 block", "3 blocks": counts in the host's messages.
#pragma once

#include <string>

// The count and the noun, in the singular for exactly one.
inline std::string counted(long long count, const std::string& singular) {
    return std::to_string(count) + " " + singular + (count == 1 || count == -1 ? "" : "s");
}
