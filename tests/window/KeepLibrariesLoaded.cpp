// Preloaded into the program under test: libraries stay mapped until the process ends.
// A library that the desktop stack unloads while the window is open (the software GL
// driver) would otherwise leave blocks the leak checker can neither reach through the
// library's data nor name by its module.
extern "C" int dlclose(void*) {
    return 0;
}
