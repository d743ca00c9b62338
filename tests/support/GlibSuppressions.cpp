// GLib makes a few allocations while its library is loaded and keeps them for the life
// of the process; the leak checker cannot tell them from leaks. They are named by the
// loader's module, which needs no debug symbols (its functions' names would). GLib has
// no frame pointers, so only the slow unwinder reaches the loader's frames.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:ld-linux\n";
}
// This runtime takes a thread-local block of a loaded plug-in that happens to start 16
// bytes into a page for one of an old C library's, and reads its bounds from the bytes
// before it; the leak checker then scans a range that is not mapped and crashes at exit.
// Without the interception the blocks are still scanned, as heap blocks that the
// threads' vectors of thread-local blocks point to.
extern "C" const char* __asan_default_options() {
    return "fast_unwind_on_malloc=0:intercept_tls_get_addr=0";
}
