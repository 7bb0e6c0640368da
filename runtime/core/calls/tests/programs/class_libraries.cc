// Libraries of classes and separately compiled methods that the tests load
// by name. Each entry answers a text naming itself and its library, so a
// test sees which library an entry was found in. One source, built into
// several libraries, each with the entries its definition selects.

#define EXPORTED extern "C" __attribute__((visibility("default")))

#ifdef CLASS_LIBRARY_TCLASSA
EXPORTED const char* _TCLASSA_FACTORY() { return "TCLASSA in TCLASSA"; }
#endif

#ifdef CLASS_LIBRARY_TCLASSLIB
// A library holding several classes, which only the entry information names.
EXPORTED const char* _TCLASSB_FACTORY() { return "TCLASSB in TCLASSLIB"; }
EXPORTED const char* _YJBASE_FACTORY() { return "YJBASE in TCLASSLIB"; }
#endif

#ifdef CLASS_LIBRARY_TCLASSA_DEPOSIT
EXPORTED const char* __TCLASSA_DEPOSIT() { return "TCLASSA.DEPOSIT in TCLASSA_DEPOSIT"; }
#endif

#ifdef CLASS_LIBRARY_TMETHODS
EXPORTED const char* __TCLASSC_POST() { return "TCLASSC.POST in TMETHODS"; }
#endif

#ifdef CLASS_LIBRARY_TNOFACT
// A library named like a class that lacks the class's factory entry.
EXPORTED const char* TNOFACT() { return "not a class"; }
#endif
