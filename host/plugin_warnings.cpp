// plugin_warnings.cpp - the warnings that teach, each said once.
#include "plugin_warnings.h"

#include "nerolt_host_services.h"
#include "platform/terminal.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string_view>

namespace {

// Says `text` unless `warned`; the bytes are the host's own, not the plug-in's console output.
void warn(HostSession& session, bool& warned, const std::string& text) {
    // The flag lives in the session, so each kind of warning is printed at most once per session.
    if (!warned) {
        warned = true;
        const std::string line = "Nerolt: warning: " + text;
        std::cerr << line << '\n';
        // Counts the line and its line feed as the host's own bytes, so checkConsoleAfterCall
        // subtracts them from the growth of standard error and does not blame the plug-in for
        // them.
        session.hostErrorBytes +=
            static_cast<long long>(line.size()) + standardOutputLineFeedBytes();
    }
}

// The markup the log shows; anything else starting with '<' is shown as it is, or not at all.
bool isLogTag(std::string_view rest) {
    // Matches only at the start of rest and is case-sensitive: "<B>" or "<br/>" is not a log tag.
    for (std::string_view tag : {"<b>", "</b>", "<br>"}) {
        if (rest.substr(0, tag.size()) == tag) {
            return true;
        }
    }
    return false;
}

// The length of the UTF-8 sequence of two to four bytes at the start of `rest`, or 0.
std::size_t utf8SequenceAt(std::string_view rest) {
    const auto lead = static_cast<unsigned char>(rest[0]);
    // Lead bytes 0xc2–0xdf start 2-byte sequences, 0xe0–0xef 3-byte and 0xf0–0xf4 4-byte ones;
    // 0xc0, 0xc1, 0xf5 and above, and continuation bytes give 0.
    const std::size_t length = lead >= 0xf0 && lead < 0xf5   ? 4
                               : lead >= 0xe0 && lead < 0xf0 ? 3
                               : lead >= 0xc2 && lead < 0xe0 ? 2
                                                             : 0;
    // A sequence cut off by the end of the text gives 0.
    if (length == 0 || rest.size() < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        // Only the top two bits of each following byte are checked; for example, 0xe2 0x82 0x41
        // gives 0, since 0x41 & 0xc0 is 0x40.
        if ((static_cast<unsigned char>(rest[i]) & 0xc0) != 0x80) {
            return 0;
        }
    }
    return length;
}

// Bytes that Windows-1252 leaves undefined, and control characters other than tab.
bool isNotText(unsigned char byte) {
    return (byte < 0x20 && byte != '\t') || byte == 0x7f || byte == 0x81 || byte == 0x8d ||
           byte == 0x8f || byte == 0x90 || byte == 0x9d;
}

} // namespace

void checkLogText(HostSession& session, const char* text, const char* context) {
    const std::string_view line(text);
    const std::string where = std::string("tLogText during ") + context + ": ";
    // The limit is in bytes, so text with multi-byte characters reaches it with fewer characters.
    if (line.size() > static_cast<std::size_t>(kLogTextMaxLength)) {
        warn(session, session.warnedLongLogText,
             where + "a text of " + std::to_string(line.size()) + " bytes, longer than the " +
                 std::to_string(kLogTextMaxLength) +
                 " that nerolt_host_services.h allows (kLogTextMaxLength): the real host may cut "
                 "it; log long reports as several lines");
    }
    // The scan stops once both the markup and the code-page warnings have been given, because it
    // has nothing left to say; the length warning above is checked separately.
    for (std::size_t i = 0;
         i < line.size() && !(session.warnedLogMarkup && session.warnedLogCodePage); ++i) {
        const auto byte = static_cast<unsigned char>(line[i]);
        if (byte == '<' && !isLogTag(line.substr(i))) {
            const std::size_t end = line.find('>', i);
            const std::string_view shown = line.substr(
                i, end == std::string_view::npos ? 12 : std::min<std::size_t>(end - i + 1, 40));
            warn(session, session.warnedLogMarkup,
                 where + "markup \"" + std::string(shown) +
                     "\", but the log shows only <b>, </b> and <br>: write a '<' that is meant as "
                     "text as &lt;");
        } else if (byte >= 0x80 && utf8SequenceAt(line.substr(i)) != 0) {
            // A high byte that starts no valid sequence falls through to isNotText. i is not
            // advanced past the sequence, but the flag stops its later bytes from warning again.
            warn(session, session.warnedLogCodePage,
                 where + "UTF-8 (byte " + std::to_string(i) +
                     "), which the host shows in its 8-bit code page (Windows-1252) as other "
                     "characters (\"\xc3\x83\xc2\xa9\" for \"\xc3\xa9\"): write Windows-1252, or "
                     "ASCII");
        } else if (isNotText(byte)) {
            // This warning and the UTF-8 one share warnedLogCodePage, so only the first of the two
            // is ever said.
            warn(session, session.warnedLogCodePage,
                 where + "byte " + std::to_string(byte) + " at " + std::to_string(i) +
                     ", which is no character of the host's code page (Windows-1252): log text "
                     "only, one line per call (<br> for a break)");
        }
    }
}

void countLogOutput(HostSession& session, std::size_t shown, std::size_t lineFeeds) {
    // Each line feed counts at its platform size, 2 bytes on Windows, so that comparing file sizes
    // stays exact.
    session.hostOutputBytes += static_cast<long long>(shown) +
                               static_cast<long long>(lineFeeds) * standardOutputLineFeedBytes();
}

ConsoleSizes consoleSizesBeforeCall(HostSession& session) {
    // Flushes both the C++ stream and C stdio, so that output the host buffered earlier lands
    // before the sizes are read. It also resets the host's byte counts for the coming call.
    std::cout.flush();
    std::fflush(stdout);
    session.hostOutputBytes = 0;
    session.hostErrorBytes = 0;
    return {standardStreamFileSize(1), standardStreamFileSize(2)};
}

void checkConsoleAfterCall(HostSession& session, const ConsoleSizes& before,
                           const std::string& call) {
    // There is nothing to measure when neither stream is a regular file, and nothing more to say
    // after the first console warning.
    if (session.warnedConsoleOutput || (before.output < 0 && before.error < 0)) {
        return;
    }
    std::cout.flush();
    std::fflush(stdout);
    std::fflush(stderr);
    // The growth of the file minus the bytes the host wrote during the call. For example, 100
    // bytes before, 160 after and 40 host bytes leave 20 from the plug-in.
    const long long output =
        before.output < 0 ? 0 : standardStreamFileSize(1) - before.output - session.hostOutputBytes;
    const long long error =
        before.error < 0 ? 0 : standardStreamFileSize(2) - before.error - session.hostErrorBytes;
    if (output > 0 || error > 0) {
        // When both streams grew, only standard output is named.
        warn(session, session.warnedConsoleOutput,
             call + " wrote " + std::to_string(output > 0 ? output : error) + " bytes to " +
                 (output > 0 ? "standard output" : "standard error") +
                 " itself (printf, std::cout, std::cerr): the real host shows no console, so no "
                 "one will read them; tell the user with tLogText");
    }
}
