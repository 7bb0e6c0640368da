// The entries of the maker's code-set conversion libraries that the dump
// print uses: the text conversion PC to EBCDIC (charsetlib, for key texts)
// and the byte conversion EBCDIC to PC (charsetbase, for the character
// column). Looked up in the modules the utility bound (FU0JFINI); an entry
// stays null when its library or the binding is missing.
#pragma once

#include <cstdint>

namespace filetoolwin {

struct ConversionEntries {
  int32_t (*text_open)(int32_t kind, int32_t option) = nullptr;                 // XCnv_Jeopen
  int32_t (*text_convert)(const char* source, int32_t length, char* target, int32_t size,
                          int32_t* produced) = nullptr;                          // XCnv_Jeconv
  int32_t (*text_close)() = nullptr;                                             // XCnv_Jeclose
  int32_t (*byte_from_ebcdic)(int32_t character, int32_t kind, int32_t substitute) = nullptr;  // XCV_EBCJIS
};

// The entries of the libraries bound now; all null when FU0GJFMD says the
// binding is not there.
ConversionEntries bound_conversion_entries();

}  // namespace filetoolwin
