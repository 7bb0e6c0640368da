// A failed OPEN of a driver, by its family's rows of the one table of OPEN
// results (open_result_table.h): the code the failed ACB shows becomes the
// file's result code, detail text and failure flags.
#pragma once

#include <cstdint>

#include "files/drivers/results/driver_results.h"
#include "files/drivers/results/open_result_table.h"

namespace recdrivers {

// How a family takes the access method's own text for a code that no row
// names.
struct MethodText {
  // Writes the text for `code` (0: for no particular code) into the file's
  // detail text and answers its result code.
  int16_t (*text)(const LayerCaller& layer, FileControlBlock* file, ACB* acb, int32_t code);
  // The loaded access methods: a result of 0 for a code leaves the ACB
  // open, to be closed.
  bool zero_result_keeps_open;
};

// The text of request 60 on the ACB (the native layer's and the external
// handler's), whatever the code.
int16_t acb_text_for_code(const LayerCaller& layer, FileControlBlock* file, ACB* acb, int32_t code);
inline constexpr MethodText kAcbText{acb_text_for_code, false};

// The file's result for `feedback` (not 0), failed with `flags` (less the
// alternates' mark where the row says so). `optional_absent` is set when an
// absent OPTIONAL file opened INPUT is open after all; null where no such
// file can be (an alternate key).
void fail_open(const LayerCaller& layer, FileControlBlock* file, ACB* acb, int32_t feedback, OpenFamily family,
               const MethodText& method, uint8_t flags, bool* optional_absent);

// An OPEN whose ACB failed (request 44 answered non-zero): the ACB's
// feedback as the file's result, failed with the OPEN's flags; false when
// the ACB shows no error.
bool map_failed_open(const LayerCaller& layer, FileControlBlock* file, ACB* acb, OpenFamily family,
                     const MethodText& method, bool* optional_absent);

}  // namespace recdrivers
