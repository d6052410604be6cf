// Sanitizer settings of the unit tests, built into the test binary so they
// hold however it is run (through ctest or by hand): leaks inside system
// libraries are suppressed by library name, and any undefined behaviour
// fails the test. The leak checker does not follow the thread-local blocks
// of libraries loaded at run time (the GL driver's): it read one of them
// from a stale record and crashed after a passing test, depending only on
// how the program happened to be laid out. Nothing of ours lives there.
#ifndef FROG_LSAN_SUPPRESSIONS
#define FROG_LSAN_SUPPRESSIONS ""
#endif

extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_options()
{
    return "suppressions=" FROG_LSAN_SUPPRESSIONS ":print_suppressions=0";
}

extern "C" __attribute__((visibility("default"), used)) const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}

extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
