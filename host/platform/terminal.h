// terminal.h - what the stand-in host needs to know about its terminal.
#pragma once

bool standardInputIsTerminal();
bool standardOutputIsTerminal();

// The size in bytes of the file that standard output (`stream` 1) or standard error (2) writes
// to; -1 when it is not a file (a terminal, a pipe). How a plug-in's own console output is seen.
long long standardStreamFileSize(int stream);

// Bytes a line feed written to standard output or error becomes: 2 where the C run time writes
// CR LF (Windows text mode), 1 elsewhere.
int standardOutputLineFeedBytes();
