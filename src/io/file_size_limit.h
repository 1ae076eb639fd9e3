#pragma once
// A file-size limit (ulimit -f) is met like a full disk: by default the kernel
// ends a program whose write crosses it with SIGXFSZ, silently and leaving a
// temporary file or a cut line behind; ignored, the write fails with EFBIG and
// the program's usual handling of a failed write applies.

// Ignores SIGXFSZ from now on; call first thing in every program that writes files.
void failWritesPastSizeLimit();
