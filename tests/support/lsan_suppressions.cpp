// LeakSanitizer reads its suppressions from here when the tests run under the
// sanitizer build: SDL keeps a few bytes of its own when it is started twice in
// one test process. (Passing LSAN_OPTIONS through ctest's discovered tests does
// not work: the list of environment settings is split on its semicolons.)
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libSDL2\n";
}
