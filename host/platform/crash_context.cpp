// crash_context.cpp - what the host was doing, for the crash report of either platform.
#include "crash_report.h"

#include <cstring>

namespace {
char context[128] = "";
} // namespace

void setCrashContext(const char* text) {
    if (text == nullptr) {
        context[0] = '\0';
        return;
    }
    std::strncpy(context, text, sizeof context - 1);
    context[sizeof context - 1] = '\0';
}

const char* describedContext() {
    return context[0] != '\0' ? context : "no plug-in call";
}

bool inPluginCall() {
    return context[0] != '\0';
}

char* formatHexadecimal(unsigned long long value, char* text) {
    char digits[16];
    int count = 0;
    do {
        digits[count++] = "0123456789abcdef"[value & 15u];
        value >>= 4;
    } while (value != 0);
    char* at = text;
    *at++ = '0';
    *at++ = 'x';
    while (count > 0) {
        *at++ = digits[--count];
    }
    *at = '\0';
    return text;
}
