// roi_file_reader.cpp - reading ".roi" files line by line, with a message for every fault.
//
// The layout: five header entries separated by empty lines, then one block per voxel list:
//
//   FileVersion:<TAB>5          NrOfTCs:<TAB>1
//   <empty>                     FromSlice:<TAB>7
//   SaveVoxelsInROIs:<TAB>1     Left:<TAB>11       (Right, Top, Bottom likewise)
//   ...                         NrOfVoxels:<TAB>2
//   NrOfTCPlots:<TAB>1          10<TAB>20<TAB>5<TAB>
//   <empty>                     12<TAB>18<TAB>7<TAB>
//
// The bounding-box entries are checked for form only: the voxel lines are the data.
#include "roi_file_reader.h"

#include "counted.h"
#include "plain_voxel_lines.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <system_error>
#include <utility>

namespace {

class LineCursor {
public:
    LineCursor(std::string_view text, const std::string& fileName)
        : text_(text), fileName_(fileName) {}

    bool atEnd() const { return position_ >= text_.size(); }
    // Whether only empty lines are left (or nothing at all).
    bool onlyEmptyLinesLeft() const {
        return text_.find_first_not_of("\r\n", position_) == std::string_view::npos;
    }
    long long lineNumber() const { return lineNumber_; }

    // The next line, left unread.
    std::string_view peek() const {
        LineCursor lookahead = *this;
        return lookahead.next();
    }

    // The next line without its line break.
    std::string_view next() {
        if (atEnd()) {
            fail(lineNumber_ + 1, "the file ends early");
        }
        ++lineNumber_;
        const std::size_t newline = text_.find('\n', position_);
        const std::size_t end = newline == std::string_view::npos ? text_.size() : newline;
        std::string_view line = text_.substr(position_, end - position_);
        position_ = newline == std::string_view::npos ? text_.size() : newline + 1;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.find('\r') != std::string_view::npos) {
            fail(lineNumber_, "a carriage return inside the line");
        }
        return line;
    }

    // Reads up to `count` voxel lines onto `voxels` as long as each is exactly as the writer
    // writes it (plain_voxel_lines.h), and returns how many it read. The first line that is not
    // such a line is left unread, for the careful way and its messages.
    std::size_t readPlainVoxelLines(std::vector<HostVoxel>& voxels, std::size_t count) {
        const std::size_t read = ::readPlainVoxelLines(text_, position_, voxels, count);
        lineNumber_ += static_cast<long long>(read);
        return read;
    }

    // How many bytes are left to read.
    std::size_t bytesLeft() const { return text_.size() - position_; }

    [[noreturn]] void fail(long long line, const std::string& message) const {
        throw RoiFileError(fileName_ + ":" + std::to_string(line) + ": " + message);
    }
    [[noreturn]] void fail(const std::string& message) const { fail(lineNumber_, message); }

private:
    std::string_view text_;
    const std::string& fileName_;
    std::size_t position_ = 0;
    long long lineNumber_ = 0;
};

// A line as messages quote it: whole, with a tab shown as \t and any other byte that a terminal
// would not show as itself (a control character, or anything beyond ASCII, such as a byte-order
// mark or a non-breaking space) as \xNN, so that the quote holds what the file holds. Only a
// line far longer than any ".roi" line (the bytes of some other kind of file) is cut short.
std::string shown(std::string_view line) {
    constexpr std::size_t longestShown = 200;
    std::string result = "\"";
    for (const char c : line.substr(0, longestShown)) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\t') {
            result += "\\t";
        } else if (byte < 0x20 || byte >= 0x7f) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            result += escaped;
        } else {
            result += c;
        }
    }
    result += '"';
    if (line.size() > longestShown) {
        result += " (cut short; the line has " +
                  counted(static_cast<long long>(line.size()), "character") + ")";
    }
    return result;
}

bool isBlank(std::string_view line) {
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

// Numbers are written without leading zeros and without "-0"; anything else is not a ".roi" file.
// `line` is the whole line that holds the number, for the message.
template <typename Number>
Number parseNumber(LineCursor& cursor, std::string_view text, std::string_view what,
                   std::string_view line) {
    Number value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    const std::string_view digits = text.substr(!text.empty() && text[0] == '-' ? 1 : 0);
    const bool paddedOrNegativeZero =
        !digits.empty() && digits[0] == '0' && (digits.size() > 1 || digits.size() < text.size());
    if (text.empty() || error != std::errc() || stop != end || paddedOrNegativeZero) {
        cursor.fail(std::string(what) + ": " + shown(text) + " is not a valid number, in " +
                    shown(line));
    }
    return value;
}

// A line "Key:<TAB>value"; returns the value.
template <typename Number>
Number readEntry(LineCursor& cursor, std::string_view key) {
    const std::string_view line = cursor.next();
    const std::string prefix = std::string(key) + ":\t";
    if (line.substr(0, prefix.size()) != prefix) {
        cursor.fail("expected \"" + std::string(key) + ":<TAB>value\", found " + shown(line));
    }
    return parseNumber<Number>(cursor, line.substr(prefix.size()), key, line);
}

void readEmptyLine(LineCursor& cursor) {
    const std::string_view line = cursor.next();
    if (!line.empty()) {
        cursor.fail("expected an empty line, found " + shown(line));
    }
}

bool startsLikeVoxelLine(std::string_view line) {
    return !line.empty() && (line[0] == '-' || (line[0] >= '0' && line[0] <= '9'));
}

// "x<TAB>y<TAB>z<TAB>"; the tab after z may be missing in hand-written files.
HostVoxel readVoxelLine(LineCursor& cursor) {
    const std::string_view line = cursor.next();
    std::string_view rest = line;
    if (!rest.empty() && rest.back() == '\t') {
        rest.remove_suffix(1);
    }
    int coordinates[3] = {0, 0, 0};
    const char* names[3] = {"x", "y", "z"};
    for (int axis = 0; axis < 3; ++axis) {
        const std::size_t tab = rest.find('\t');
        if ((tab == std::string_view::npos) != (axis == 2)) {
            cursor.fail("expected a voxel line \"x<TAB>y<TAB>z<TAB>\", found " + shown(line));
        }
        coordinates[axis] = parseNumber<int>(cursor, rest.substr(0, tab), names[axis], line);
        rest.remove_prefix(tab == std::string_view::npos ? rest.size() : tab + 1);
    }
    return {coordinates[0], coordinates[1], coordinates[2]};
}

// What is wrong with a text that is not a ".roi" file as a whole, in the words of the user who
// saved it; empty when nothing is. These are files a user made or re-saved in an editor: the
// line-by-line messages would only say "a carriage return inside the line" or "ends early".
std::string wrongAsAWhole(std::string_view text) {
    if (text.empty()) {
        return "the file is empty";
    }
    // Windows Notepad's "Unicode": two bytes a character, one of them zero for ASCII text, most
    // often after a byte-order mark.
    const bool byteOrderMark16 = text.substr(0, 2) == "\xFF\xFE" || text.substr(0, 2) == "\xFE\xFF";
    const auto printable = [](char c) { return c >= ' ' && c <= '~'; };
    const bool zeroInFirstCharacter =
        text.size() >= 2 &&
        ((text[0] == '\0' && printable(text[1])) || (printable(text[0]) && text[1] == '\0'));
    if (byteOrderMark16 || zeroInFirstCharacter) {
        return "the file is saved as UTF-16 (\"Unicode\" in Notepad): save it as ANSI or UTF-8";
    }
    // Classic Mac OS ended each line with a carriage return alone.
    if (text.find('\n') == std::string_view::npos && text.find('\r') != std::string_view::npos) {
        return "the lines end in a carriage return alone (old Mac line ends): save the file with "
               "Windows (CR LF) or Unix (LF) line ends";
    }
    return {};
}

} // namespace

namespace {

std::vector<HostRoi> parse(std::string_view text, const std::string& fileName,
                           bool plainVoxelLinesQuickly) {
    if (const std::string wrong = wrongAsAWhole(text); !wrong.empty()) {
        throw RoiFileError(fileName + ":1: " + wrong);
    }
    // Windows Notepad starts a text it saves as UTF-8 with a byte-order mark. It says nothing
    // about the lines, which are ASCII, so it is read as nothing.
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, byteOrderMark.size()) == byteOrderMark) {
        text.remove_prefix(byteOrderMark.size());
    }
    LineCursor cursor(text, fileName);
    readEntry<int>(cursor, "FileVersion");
    readEmptyLine(cursor);
    readEntry<int>(cursor, "SaveVoxelsInROIs");
    readEmptyLine(cursor);
    readEntry<int>(cursor, "SaveSortedVoxelList");
    readEmptyLine(cursor);
    readEntry<int>(cursor, "SaveROIMaxPSC");
    readEmptyLine(cursor);
    // A count of zero or less means the header alone.
    const int nrOfLists = readEntry<int>(cursor, "NrOfTCPlots");

    std::vector<HostRoi> rois;
    for (int list = 0; list < nrOfLists; ++list) {
        if (cursor.onlyEmptyLinesLeft()) {
            cursor.fail(cursor.lineNumber() + 1, "NrOfTCPlots says " + std::to_string(nrOfLists) +
                                                     ", but the file ends after " +
                                                     counted(list, "block"));
        }
        // One empty line before the first block, two before every later one.
        readEmptyLine(cursor);
        if (list > 0) {
            readEmptyLine(cursor);
        }
        readEntry<int>(cursor, "NrOfTCs");
        readEntry<int>(cursor, "FromSlice");
        readEntry<int>(cursor, "Left");
        readEntry<int>(cursor, "Right");
        readEntry<int>(cursor, "Top");
        readEntry<int>(cursor, "Bottom");
        const auto nrOfVoxels = readEntry<unsigned>(cursor, "NrOfVoxels");
        // The count comes from the file: room for no more voxels than the rest of the text can
        // hold (a voxel line and its line break have at least 6 bytes), then growth with the lines
        // actually read.
        HostRoi roi;
        unsigned voxel = 0;
        roi.voxels.reserve(std::min<std::size_t>(nrOfVoxels, cursor.bytesLeft() / 6));
        if (plainVoxelLinesQuickly) {
            voxel = static_cast<unsigned>(cursor.readPlainVoxelLines(roi.voxels, nrOfVoxels));
        }
        for (; voxel < nrOfVoxels; ++voxel) {
            if (cursor.atEnd() || !startsLikeVoxelLine(cursor.peek())) {
                cursor.fail(cursor.lineNumber() + 1,
                            "NrOfVoxels says " + std::to_string(nrOfVoxels) +
                                ", but the block has only " + counted(voxel, "voxel line"));
            }
            roi.voxels.push_back(readVoxelLine(cursor));
        }
        rois.push_back(std::move(roi));
    }

    // Nothing may follow the last block but empty lines.
    const std::string lastPart = nrOfLists > 0 ? "the last block" : "NrOfTCPlots 0";
    while (!cursor.atEnd()) {
        const std::string_view line = cursor.next();
        if (line.empty()) {
            continue;
        }
        if (isBlank(line)) {
            cursor.fail("a line of only spaces or tabs after " + lastPart + ": " + shown(line) +
                        "; only empty lines may follow it");
        }
        cursor.fail(nrOfLists == 0 ? "text after NrOfTCPlots 0: " + shown(line)
                                   : "more lines than NrOfVoxels announced, or a block beyond "
                                     "NrOfTCPlots: " +
                                         shown(line));
    }
    return rois;
}

// Why a file did not open, in the system's words: the stream says only that it failed, but the C
// run time's open beneath it (fopen, _wfopen) leaves its reason in errno. A missing file is told
// as such whatever errno holds.
std::string whyNotOpened(const std::filesystem::path& path, int error) {
    std::error_code status;
    if (!std::filesystem::exists(path, status) && !status) {
        return "no such file";
    }
    if (error == EACCES || error == EPERM) {
        return "permission denied";
    }
    return error != 0 ? std::generic_category().message(error) : "the system gave no reason";
}

} // namespace

std::vector<HostRoi> parseRoiText(std::string_view text, const std::string& fileName) {
    return parse(text, fileName, true);
}

std::vector<HostRoi> parseRoiTextLineByLine(std::string_view text, const std::string& fileName) {
    return parse(text, fileName, false);
}

std::vector<HostRoi> readRoiFile(const std::filesystem::path& path, const std::string& name) {
    std::error_code ignored; // a path that cannot be looked at is reported when it is opened
    if (std::filesystem::is_directory(path, ignored)) {
        throw RoiFileError(name + ": is a folder, not a \".roi\" file");
    }
    // Opened by the path itself: on Windows by its wide name, so that any name opens.
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw RoiFileError(name + ": cannot be opened for reading: " + whyNotOpened(path, errno));
    }
    // Read at once, into storage the size of the file (which may still grow while it is read:
    // then in pieces as large again). Neither filled beforehand nor copied afterwards: a file of
    // a million voxels is some 20 MB.
    std::unique_ptr<char[]> storage;
    std::size_t length = 0;
    try {
        file.seekg(0, std::ios::end);
        const std::streamoff size = file.tellg();
        file.seekg(0, std::ios::beg);
        file.clear(); // a file that cannot tell its size is read all the same
        if (size > 0 && static_cast<std::uintmax_t>(size) >= SIZE_MAX / 2) {
            throw std::bad_alloc(); // more than this process can hold
        }
        std::size_t capacity = size > 0 ? static_cast<std::size_t>(size) + 1 : std::size_t{1} << 16;
        storage.reset(new char[capacity]);
        for (;;) {
            file.read(storage.get() + length, static_cast<std::streamsize>(capacity - length));
            length += static_cast<std::size_t>(file.gcount());
            if (!file || length < capacity) {
                break; // the end, or a failure that bad() tells below
            }
            std::unique_ptr<char[]> larger(new char[2 * capacity]);
            std::memcpy(larger.get(), storage.get(), length);
            storage = std::move(larger);
            capacity *= 2;
        }
    } catch (const std::exception&) {
        // A failed read makes the stream's buffer throw, whatever the stream's exception mask
        // says; so does a file too large for memory.
        throw RoiFileError(name + ": cannot be read");
    }
    if (file.bad()) {
        throw RoiFileError(name + ": cannot be read");
    }
    return parseRoiText(std::string_view(storage.get(), length), name);
}
