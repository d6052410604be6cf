/* The sanitizer settings of the X11 helper. The whole-program tests start it
 * several times a second while they watch the game's window, and each call
 * does one small thing and exits: the leak scan at its exit, which stops and
 * reads the whole process, cost more than twice the rest of the call. Its
 * memory errors and undefined behaviour are still caught. */
__attribute__((visibility("default"), used)) const char* __asan_default_options(void)
{
    return "detect_leaks=0";
}
