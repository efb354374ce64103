// save_dialog.cpp - answering the save dialog from the command line or the terminal.
#include "save_dialog.h"

#include "call_watchdog.h"
#include "platform/terminal.h"

#include <algorithm>
#include <iostream>

namespace {
bool isAbsolute(const std::string& path) {
    const bool hasDriveLetter = path.size() >= 2 && path[1] == ':';
    return !path.empty() && (path[0] == '/' || path[0] == '\\' || hasDriveLetter);
}

// A dialog joins a relative name to its folder with the system's own separator.
#if defined(_WIN32)
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

std::string inFolder(const std::string& folder, const std::string& name) {
    if (folder.empty() || isAbsolute(name)) {
        return name;
    }
    const char last = folder.back();
    return last == '/' || last == '\\' ? folder + name : folder + kSeparator + name;
}

// An answer of nothing but blanks is a cancel, as a dialog's "Save" with an empty name field
// would be: not a file named "   ".
SaveDialogAnswer askOnTerminal() {
    const WaitForUser waiting;
    std::cerr << "Nerolt:   file name (empty to cancel): " << std::flush;
    std::string name;
    if (!std::getline(std::cin, name) || name.find_first_not_of(" \t\r") == std::string::npos) {
        return std::nullopt;
    }
    return name;
}
} // namespace

SaveDialogAnswer showSaveDialog(HostSession& session, const char* title, const char* startFolder,
                                const char* filter) {
    std::cerr << "Nerolt: save dialog \"" << title << "\" for \"" << filter << "\", starting in \""
              << startFolder << "\"\n";

    const auto& answers = session.scenario.saveDialogAnswers;
    SaveDialogAnswer answer;
    if (!answers.empty()) {
        answer = answers[std::min(session.saveDialogsShown, answers.size() - 1)];
    } else if (standardInputIsTerminal()) {
        answer = askOnTerminal();
    } else {
        std::cerr << "Nerolt:   no --save-as or --cancel given and no terminal to ask on\n";
    }
    ++session.saveDialogsShown;

    if (answer) {
        answer = inFolder(startFolder, *answer);
        std::cerr << "Nerolt:   answered \"" << *answer << "\"\n";
    } else {
        std::cerr << "Nerolt:   cancelled\n";
    }
    return answer;
}
