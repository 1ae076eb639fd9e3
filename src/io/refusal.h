#pragma once
// How both programs give up: one line "program: why" and an exit status.
#include <cstdio>
#include <string>

constexpr int exitFailed = 1;   // something failed while the program ran
constexpr int exitRefused = 2;  // refused before it started: a bad command line, a file it cannot use

// Writes "program: why" as one line on `stream` (none when it is null) and flushes it.
void reportLine(const char* program, const std::string& why, std::FILE* stream = stderr);
// The `why` of the last line reported on standard error, or empty: what the title
// screen shows of a game that ended in a failure.
const std::string& lastReportedLine();

// Reports as above, then ends the program with `status`.
// Prints `text` on standard output for --help or --version: 0 when it is all written and
// flushed, otherwise "program: cannot write to standard output: reason" and exitFailed.
int printToStandardOutput(const char* program, const std::string& text);

[[noreturn]] void refuseAndExit(const char* program, const std::string& why, int status, std::FILE* stream = stderr);
