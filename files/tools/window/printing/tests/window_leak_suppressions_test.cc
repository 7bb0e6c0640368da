// Fontconfig keeps its font caches for the life of the process and never
// frees them; the leak checker of the sanitizer build is told so here (the
// printer font of the dump print is looked up through it).
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }
