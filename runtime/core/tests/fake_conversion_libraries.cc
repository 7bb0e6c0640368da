// Conversion libraries with the entries the runtime resolves for programs of
// the maker's code set; each is built as its own library under its own name.
#include <cstdint>

#define ENTRY(name) \
  extern "C" __attribute__((visibility("default"))) int32_t name() { return 0; }

#if defined(CHARSETBASE)
ENTRY(XCV_CNVSTARTUP)
ENTRY(XCV_CNVTERM)
ENTRY(XCV_YMKSJI)
ENTRY(XCV_SJIYMK)
ENTRY(XCV_JISEBC)
ENTRY(XCV_EBCJIS)
#elif defined(CHARSETLIB)
ENTRY(XCnv_Jeopen)
ENTRY(XCnv_Ejopen)
ENTRY(XCnv_Jeclose)
ENTRY(XCnv_Ejclose)
ENTRY(XCnv_Jeconv)
ENTRY(XCnv_Ejconv)
#else
ENTRY(JFDspGetCharInfo)
#endif
