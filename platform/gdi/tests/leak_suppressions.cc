// Fontconfig keeps its font caches for the life of the process and never
// frees them; the leak checker of the sanitizer build is told so here.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }
