// GLib makes a few allocations while its library is loaded and keeps them for the life
// of the process; the leak checker cannot tell them from leaks. GLib has no frame
// pointers, so only the slow unwinder sees that they come from the loader.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:_dl_init\n";
}
extern "C" const char* __asan_default_options() {
    return "fast_unwind_on_malloc=0";
}
