// log_line_text.h - a file name as text inside an HTML log line.
//
// The host shows its log as HTML. A file name is text, not markup: a name holding "<i>" would
// otherwise show in italics, and one holding "&lt;" as "<". So each "&", "<" and ">" of a name is
// written as its entity, and the log shows the name the user chose.
#pragma once

#include <cstddef>

namespace pelmora {

// The most one character of a name can grow to: "&" becomes "&amp;".
inline constexpr std::size_t kLongestEntityLength = sizeof "&amp;" - 1;

// Writes `text` into `out`, which holds `outSize` bytes (at least one), with "&", "<" and ">"
// replaced by "&amp;", "&lt;" and "&gt;"; every other byte is copied as it is. The result is
// always terminated. When it does not fit, it ends before the first character that does not fit
// whole, so an entity is never cut. A buffer of kLongestEntityLength bytes per character of
// `text`, plus one, always holds the whole result.
inline void escapeLogText(const char* text, char* out, std::size_t outSize) noexcept {
    std::size_t used = 0;
    for (; *text != '\0'; ++text) {
        const char* entity = *text == '&'   ? "&amp;"
                             : *text == '<' ? "&lt;"
                             : *text == '>' ? "&gt;"
                                            : nullptr;
        const char single[2] = {*text, '\0'};
        const char* piece = entity != nullptr ? entity : single;
        std::size_t length = 0;
        while (piece[length] != '\0') {
            ++length;
        }
        if (used + length >= outSize) {
            break;
        }
        for (std::size_t i = 0; i < length; ++i) {
            out[used++] = piece[i];
        }
    }
    out[used] = '\0';
}

} // namespace pelmora
