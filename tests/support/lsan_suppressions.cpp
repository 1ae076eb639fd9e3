// LeakSanitizer reads its suppressions from here when the tests run under the
// sanitizer build: sdl12-compat keeps 40 bytes inside SDL2 when the screen is opened
// a second time in one test process. Named by the exact library, so that nothing the
// tests or the game allocate themselves is hidden. (Passing LSAN_OPTIONS through
// ctest's discovered tests does not work: the list of environment settings is split
// on its semicolons.)
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libSDL2-2.0.so.0\n";
}
