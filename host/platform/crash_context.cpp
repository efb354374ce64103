// crash_context.cpp - what the host was doing, for the crash report of either platform.
#include "crash_report.h"

#include <cstring>

namespace {
// The current plug-in call's text, or empty when no call is in progress; a fixed array, so a crash
// handler can read it without allocating.
char context[128] = "";
// The context of the most recent call that ended; setCrashContext(nullptr) copies it here only
// when a context was set, so clearing twice keeps the earlier call's name.
char lastContext[128] = "";
bool codeHasRun = false;
} // namespace

const char kPluginMemoryBlamed[] =
    ". The plug-in's memory use is the likely cause: a pointer it gave the host that leads "
    "nowhere, or a write past the end of a block, a block freed twice or used after it was freed, "
    "which damages the heap that the host uses later. Find the line: run this command under "
    "valgrind, or with the plug-in built with -fsanitize=address (on Windows, build it for Linux "
    "to do so)\n";

void setCrashContext(const char* text) {
    if (text == nullptr) {
        if (context[0] != '\0') {
            std::memcpy(lastContext, context, sizeof lastContext);
        }
        context[0] = '\0';
        return;
    }
    // Never reset: once any context has been set, later failures outside a call are blamed on the
    // plug-in.
    codeHasRun = true;
    // strncpy leaves the array unterminated when text has 127 or more characters; the next line
    // cuts it to 127 and terminates it.
    std::strncpy(context, text, sizeof context - 1);
    context[sizeof context - 1] = '\0';
}

const char* describedContext() {
    return context[0] != '\0' ? context : "no plug-in call";
}

bool inPluginCall() {
    return context[0] != '\0';
}

bool pluginCodeHasRun() {
    return codeHasRun;
}

const char* lastPluginCall() {
    return lastContext;
}

void writeAfterLastCall(const char* what) {
    writeToStandardError("Nerolt: the host ");
    writeToStandardError(what);
    writeToStandardError(" after ");
    writeToStandardError(lastContext[0] != '\0' ? lastContext : "the plug-in's code");
    writeToStandardError(" had returned, outside any plug-in call");
}

char* formatHexadecimal(unsigned long long value, char* text) {
    char digits[16];
    int count = 0;
    // A do-while, so zero still gives one digit, "0x0"; digits are collected lowest first (0x1139
    // gives 9,3,1,1) and written in reverse, at most 16 for 64 bits.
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
