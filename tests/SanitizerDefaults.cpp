// Sanitizer settings of the unit tests, built into the test binary so they
// hold however it is run (through ctest or by hand): leaks inside system
// libraries are suppressed by library name, and any undefined behaviour
// fails the test.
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
