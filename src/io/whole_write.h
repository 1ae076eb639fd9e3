#pragma once
// Bytes written to a descriptor in as many writes as it takes, all or nothing on a
// regular file: a write that fails part way (a full disk, a file-size limit) has
// what reached the file taken back, so that a log or a trace ends on whole lines.
#include <string_view>

// 0 when every byte was written, else the errno of the write that failed.
int writeWhole(int descriptor, std::string_view bytes);
