// GLib makes a few allocations while its library is loaded and keeps them for the life
// of the process; the leak checker cannot tell them from leaks. They are named by the
// loader's module, which needs no debug symbols (its functions' names would). GLib has
// no frame pointers, so only the slow unwinder reaches the loader's frames.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:ld-linux\n";
}
extern "C" const char* __asan_default_options() {
    return "fast_unwind_on_malloc=0";
}
