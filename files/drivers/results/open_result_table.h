// The one table of what a failed OPEN leaves in a file: for every code the
// access method shows in an ACB whose open failed, the result code and the
// detail text of each file family. The rows every family shares stand once;
// a family's differences are rows of its own, looked at before the shared
// ones. A code no row of the family knows takes the access method's own
// text for it. The drivers apply a row through open_failure.h; the text
// print driver, which keeps other request flags, applies it itself.
// files/drivers/results/tests/golden/open_results.txt lists every family's
// answer to every code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace recdrivers {

enum class OpenAnswer : uint8_t {
  kResult,           // the row's result and detail text
  kAbsentOptional,   // an OPTIONAL file opened INPUT is open with nothing behind it; any other takes the row's result
  kExtraText,        // the row's result; the access method keeps a long detail text for the report
  kMethodTextNoCode, // the access method's text for no particular code
};

// A row's result: 27 or 28 by the open mode (28 for OUTPUT), a conflict
// of the file's attributes.
inline constexpr int16_t kAttributeConflict = -1;
// A row's detail text: the text the access method left stays.
inline constexpr const char* kLayerDetail = nullptr;

struct OpenResultRow {
  int32_t code;
  OpenAnswer answer;
  int16_t result;
  const char* detail;               // ten characters, or kLayerDetail
  bool alternates_unopened = false; // a failed alternate key: the group of alternates counts as not open
};

using OpenRows = std::span<const OpenResultRow>;

// The rows every family shares.
inline constexpr OpenResultRow kSharedOpenRows[] = {
    {0x7F03, OpenAnswer::kResult, kAttributeConflict, "ACC-METHOD"},
    {0x7F04, OpenAnswer::kAbsentOptional, 92, "NON-FILE  "},
    {0x7F05, OpenAnswer::kResult, 40, "NOT-ASSIGN"},
    {0x7F08, OpenAnswer::kResult, kAttributeConflict, "INV-LRECL "},
    {0x7F09, OpenAnswer::kResult, 101, "REC-MODE  "},
    {0x7F15, OpenAnswer::kResult, 107, "UNSUPPORT "},
    {0x7F16, OpenAnswer::kResult, kAttributeConflict, "INV-BLKSZ "},
    {0x7F18, OpenAnswer::kResult, kAttributeConflict, "INV-COLSEQ"},
    {0x7F19, OpenAnswer::kResult, 108, "FILE-LOCK "},
    {0x7F20, OpenAnswer::kResult, 39, "*OPEN-MEM*"},
    {0x7F22, OpenAnswer::kMethodTextNoCode, 0, kLayerDetail},
    {0x7F23, OpenAnswer::kResult, 2, "READ-ONLY "},
    {0x7F24, OpenAnswer::kResult, 2, "LOCK-FULL "},
    {0x7F26, OpenAnswer::kResult, 127, "          "},
    {0x7F27, OpenAnswer::kResult, 134, "ABANDONED "},
    {0x7F28, OpenAnswer::kExtraText, 135, kLayerDetail},
    {0x7F29, OpenAnswer::kExtraText, 136, kLayerDetail},
};

// The rows of sequential files: code sets and record delimiters.
inline constexpr OpenResultRow kSequentialOpenRows[] = {
    {0x7F17, OpenAnswer::kResult, kAttributeConflict, "INV-CODEST"},
    {0x7F25, OpenAnswer::kResult, 27, "INV-DELMTR"},
};

// The rows of indexed files: the prime key's attributes.
inline constexpr OpenResultRow kKeyOpenRows[] = {
    {0x7F10, OpenAnswer::kResult, kAttributeConflict, "NOT-UNIQUE"},
    {0x7F11, OpenAnswer::kResult, kAttributeConflict, "INV-RKP   "},
    {0x7F12, OpenAnswer::kResult, kAttributeConflict, "INV-KEYLEN"},
    {0x7F13, OpenAnswer::kResult, 27, "INV-KEYSTR"},
    {0x7F30, OpenAnswer::kResult, 27, "INV-KEYRCS"},
};

// Over the native access-method layer (the native drivers and the text
// print driver): the file name is not valid, and the record form is a
// conflict of attributes.
inline constexpr OpenResultRow kNativeLayerOpenRows[] = {
    {0x7F05, OpenAnswer::kResult, 158, "INV-FLNAME"},
    {0x7F09, OpenAnswer::kResult, kAttributeConflict, "REC-MODE  "},
};

// The native indexed driver: duplicate keys where the program allows none
// have a detail text of their own.
inline constexpr OpenResultRow kNativeKeyOpenRows[] = {
    {0x7F10, OpenAnswer::kResult, 27, "INV-KEYDUP"},
};

// An alternate key of a native indexed file.
inline constexpr OpenResultRow kNativeAlternateOpenRows[] = {
    {0x7F03, OpenAnswer::kResult, kAttributeConflict, "ACC-METHOD"},
    {0x7F04, OpenAnswer::kResult, 92, "NON-FILE  "},
    {0x7F05, OpenAnswer::kResult, 158, "INV-FLNAME"},
};

// The code-set conversion failure keeps the "CNVER=" text the access
// method wrote (Btrieve, the pipes, text print files).
inline constexpr OpenResultRow kConversionTextOpenRows[] = {
    {0x7F26, OpenAnswer::kResult, 127, kLayerDetail},
};

// The rows of the ISAM drivers, and of the alternate keys opened over any
// loaded access method: an exclusive-use conflict among them.
inline constexpr OpenResultRow kLoadedMethodOpenRows[] = {
    {0x7F02, OpenAnswer::kResult, 64, "EXCL-ERROR"},
    {0x7F03, OpenAnswer::kResult, kAttributeConflict, "ACC-METHOD"},
    {0x7F04, OpenAnswer::kAbsentOptional, 92, "NON-FILE  "},
    {0x7F05, OpenAnswer::kResult, 40, "NOT-ASSIGN"},
};
// The ISAM indexed and sequential drivers answer 0x7F08 with "REC-MODE  "
// and 0x7F09 with "INV-LRECL "; the relative driver gives the shared texts.
inline constexpr OpenResultRow kIsamIndexedOpenRows[] = {
    {0x7F08, OpenAnswer::kResult, kAttributeConflict, "REC-MODE  "},
    {0x7F09, OpenAnswer::kResult, 101, "INV-LRECL "},
};
inline constexpr OpenResultRow kIsamRelativeOpenRows[] = {
    {0x7F08, OpenAnswer::kResult, kAttributeConflict, "INV-LRECL "},
    {0x7F09, OpenAnswer::kResult, 101, "REC-MODE  "},
};

// An alternate key opened over a loaded access method (ISAM, Btrieve): a
// missing file (never an absent OPTIONAL one here) or a key structure it
// does not take leaves the group of alternates unopened.
inline constexpr OpenResultRow kLoadedAlternateOpenRows[] = {
    {0x7F04, OpenAnswer::kResult, 92, "NON-FILE  ", true},
    {0x7F13, OpenAnswer::kResult, 27, "INV-KEYSTR", true},
};

// The pipes: no file name is assigned.
inline constexpr OpenResultRow kPipeOpenRows[] = {
    {0x7F05, OpenAnswer::kResult, 40, "*NO DD ST*"},
};

// Text print files: the lock failures keep the long detail text the
// access method left, without a report of their own.
inline constexpr OpenResultRow kTextPrintOpenRows[] = {
    {0x7F28, OpenAnswer::kResult, 135, kLayerDetail},
    {0x7F29, OpenAnswer::kResult, 136, kLayerDetail},
};

// The families, each the row sets it looks at in order (the first row of
// the code answers).
enum class OpenFamily : uint8_t {
  kNativeIndexed,
  kNativeRelative,
  kNativeSequential,
  kNativeAlternate,
  kHandlerSequential,  // and the handler's text files
  kHandlerIndexed,
  kHandlerRelative,
  kIsamIndexed,  // and the ISAM sequential driver
  kIsamRelative,
  kBtrieveIndexed,
  kBtrieveSequential,
  kLoadedAlternate,
  kPipe,
  kTextPrint,
};

struct OpenFamilyRows {
  OpenRows sets[5];
};

inline constexpr OpenFamilyRows kOpenFamilies[] = {
    // kNativeIndexed
    {{kNativeLayerOpenRows, kNativeKeyOpenRows, kSharedOpenRows, kKeyOpenRows}},
    // kNativeRelative
    {{kNativeLayerOpenRows, kSharedOpenRows}},
    // kNativeSequential
    {{kNativeLayerOpenRows, kSharedOpenRows, kSequentialOpenRows}},
    // kNativeAlternate
    {{kNativeAlternateOpenRows}},
    // kHandlerSequential
    {{kSharedOpenRows, kSequentialOpenRows}},
    // kHandlerIndexed
    {{kSharedOpenRows, kKeyOpenRows}},
    // kHandlerRelative
    {{kSharedOpenRows}},
    // kIsamIndexed
    {{kLoadedMethodOpenRows, kIsamIndexedOpenRows}},
    // kIsamRelative
    {{kLoadedMethodOpenRows, kIsamRelativeOpenRows}},
    // kBtrieveIndexed
    {{kConversionTextOpenRows, kSharedOpenRows, kKeyOpenRows}},
    // kBtrieveSequential
    {{kConversionTextOpenRows, kSharedOpenRows, kSequentialOpenRows}},
    // kLoadedAlternate
    {{kLoadedAlternateOpenRows, kLoadedMethodOpenRows}},
    // kPipe
    {{kPipeOpenRows, kConversionTextOpenRows, kSharedOpenRows, kSequentialOpenRows}},
    // kTextPrint
    {{kTextPrintOpenRows, kConversionTextOpenRows, kNativeLayerOpenRows, kSharedOpenRows, kSequentialOpenRows}},
};

static_assert(sizeof kOpenFamilies / sizeof kOpenFamilies[0] == static_cast<size_t>(OpenFamily::kTextPrint) + 1,
              "a row set list for every family");

// The family's row for `code`; null when the access method's own text for
// the code is the answer.
constexpr const OpenResultRow* find_open_row(OpenFamily family, int32_t code) {
  for (OpenRows rows : kOpenFamilies[static_cast<size_t>(family)].sets) {
    for (const OpenResultRow& row : rows) {
      if (row.code == code) return &row;
    }
  }
  return nullptr;
}

// A conflict of the file's attributes for a file opened in `open_mode`: 28
// for OUTPUT (3), else 27.
constexpr int16_t attribute_conflict_result(uint8_t open_mode) { return open_mode == 3 ? 28 : 27; }

// The result of a row for a file opened in `open_mode`.
constexpr int16_t open_row_result(const OpenResultRow& row, uint8_t open_mode) {
  return row.result == kAttributeConflict ? attribute_conflict_result(open_mode) : row.result;
}

}  // namespace recdrivers
