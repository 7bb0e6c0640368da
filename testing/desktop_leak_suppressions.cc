// For the test programs that show windows on a desktop: GTK, GLib and
// fontconfig keep their caches and types for the life of the process and
// never free them; the leak checker of the sanitizer build is told so here.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:libgtk-4\nleak:libglib-2.0\nleak:libgobject-2.0\nleak:libfontconfig\nleak:libpango\n"
         "leak:libgio-2.0\nleak:libcairo\nleak:libharfbuzz\nleak:libX11\n";
}
