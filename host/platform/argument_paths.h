// argument_paths.h - the host's command-line arguments as file system paths.
#pragma once

#include <filesystem>
#include <vector>

// The arguments after the program name, as paths that open the files the user named. On Windows
// `argv` holds them in the ANSI code page, which loses every character outside it ("?" in
// place of a Greek or Japanese letter, say): there they are taken from the wide (UTF-16) command
// line instead. Elsewhere they are `argv`'s bytes.
std::vector<std::filesystem::path> argumentPaths(int argc, char** argv);
