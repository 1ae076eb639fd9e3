#pragma once
// Descriptors 0, 1 and 2 must be open before the program opens any file: a
// closed one would be handed to the next file opened, and whatever the program
// prints would land in it.

// Reopens a closed standard input on /dev/null. A closed standard output or
// error ends the program with exit status 2 and one line, prefixed with the
// program's name, on whichever of the two is open.
void requireStandardStreams(const char* program);
