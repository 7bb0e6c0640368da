/*
 * Expands the symbology list into a switch with one case per row, so a row added there is
 * dispatched here too; takes_corrections names its types by hand.
 */
#include "forms/barcode/frame/symbology_table.h"

#include "forms/barcode/frame/symbologies.h"

namespace barsymbols {

bool takes_corrections(uint32_t type) {
  return type == kTypeCode128 || type == kTypeGs1_128 || type == kTypeGs1_128Payment;
}

SymbologyRoutines linear_routines(uint32_t type) {
  switch (type) {
#define BARSYMBOLS_ROUTINES(type_value, draw_routine, size_routine) \
  case type_value:                                                 \
    return {draw_routine, size_routine};
    BARSYMBOLS_LINEAR_SYMBOLOGIES(BARSYMBOLS_ROUTINES)
#undef BARSYMBOLS_ROUTINES
    default:
      // Both pointers are null here, while kTypeAddOn lacks only its size routine.
      return {};
  }
}

}  // namespace barsymbols
