// The results of an OPEN whose prime ACB (or sequential member) did not
// open, by the access method's code and the driver's table: most become a
// result and detail text of their own, the lock failures keep the long
// detail text the access method supplied, and any other code takes the
// access method's own text.

#include "files/drivers/btrieve/indexed_driver.h"
#include "files/drivers/btrieve/sequential_driver.h"
#include "files/drivers/methods/loaded_drivers.h"

namespace btreedriver {
namespace {

using recdrivers::fail;
using recdrivers::kOpenFailure;

// A row's result: its own, or 27/28 by the open mode (28 for OUTPUT).
constexpr int16_t kConflict = -1;

struct OpenRow {
  int32_t code;
  int16_t result;
  const char* text;                     // null: the detail text stays blank
};

constexpr OpenRow kIndexedRows[] = {
    {0x7F03, kConflict, "ACC-METHOD"}, {0x7F04, 92, "NON-FILE  "},        {0x7F05, 40, "NOT-ASSIGN"},
    {0x7F08, kConflict, "INV-LRECL "}, {0x7F09, 101, "REC-MODE  "},       {0x7F10, kConflict, "NOT-UNIQUE"},
    {0x7F11, kConflict, "INV-RKP   "}, {0x7F12, kConflict, "INV-KEYLEN"}, {0x7F13, 27, "INV-KEYSTR"},
    {0x7F15, 107, "UNSUPPORT "},       {0x7F16, kConflict, "INV-BLKSZ "}, {0x7F18, kConflict, "INV-COLSEQ"},
    {0x7F19, 108, "FILE-LOCK "},       {0x7F20, 39, "*OPEN-MEM*"},        {0x7F23, 2, "READ-ONLY "},
    {0x7F24, 2, "LOCK-FULL "},         {0x7F26, 127, nullptr},            {0x7F27, 134, "ABANDONED "},
    {0x7F30, 27, "INV-KEYRCS"},
};

// The sequential driver's rows: no key attributes; code sets and
// delimiters of their own.
constexpr OpenRow kSequentialRows[] = {
    {0x7F03, kConflict, "ACC-METHOD"}, {0x7F04, 92, "NON-FILE  "},        {0x7F05, 40, "NOT-ASSIGN"},
    {0x7F08, kConflict, "INV-LRECL "}, {0x7F09, 101, "REC-MODE  "},       {0x7F15, 107, "UNSUPPORT "},
    {0x7F16, kConflict, "INV-BLKSZ "}, {0x7F17, kConflict, "INV-CODEST"}, {0x7F18, kConflict, "INV-COLSEQ"},
    {0x7F19, 108, "FILE-LOCK "},       {0x7F20, 39, "*OPEN-MEM*"},        {0x7F23, 2, "READ-ONLY "},
    {0x7F24, 2, "LOCK-FULL "},         {0x7F25, 27, "INV-DELMTR"},        {0x7F26, 127, nullptr},
    {0x7F27, 134, "ABANDONED "},
};

template <size_t N>
bool map_open_rows(const recdrivers::LayerCaller& layer, FileControlBlock* file, ACB* acb, bool* optional_absent,
                   const OpenRow (&rows)[N]) {
  *optional_absent = false;
  int32_t feedback = layer.acb_result(acb);
  if (feedback == 0) return false;
  if (feedback == 0x7F04 && recdrivers::take_absent_optional_input(file, optional_absent)) return true;
  switch (feedback) {
    case 0x7F22:
      // The access method's text for no particular code; the prime ACB
      // counts as not open whatever it answers.
      fail(file, recdrivers::method_error_text(layer, file, acb, 0), nullptr, kOpenFailure);
      return true;
    case 0x7F28:
    case 0x7F29:
      recdrivers::with_extra_text(file, feedback == 0x7F28 ? 135 : 136);
      file->request_flags |= kOpenFailure;
      return true;
    default: break;
  }
  for (const OpenRow& row : rows) {
    if (row.code != feedback) continue;
    fail(file, row.result == kConflict ? recdrivers::attribute_conflict(file) : row.result, row.text, kOpenFailure);
    return true;
  }
  recdrivers::fail_with_method_text(layer, file, feedback, kOpenFailure);
  return true;
}

}  // namespace

bool map_btrieve_open(const recdrivers::LayerCaller& layer, FileControlBlock* file, ACB* acb, bool* optional_absent) {
  return map_open_rows(layer, file, acb, optional_absent, kIndexedRows);
}

bool map_btrieve_sequential_open(const recdrivers::LayerCaller& layer, FileControlBlock* file, ACB* acb,
                                 bool* optional_absent) {
  return map_open_rows(layer, file, acb, optional_absent, kSequentialRows);
}

}  // namespace btreedriver
