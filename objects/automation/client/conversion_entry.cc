// QTR9OCNV: the conversions of the OLE classes and the COM server support,
// one item and one variant at a time (requests 8, 12, 16) or a whole
// argument list (20, 24, 28).
#include "objects/automation/automation.h"
#include "objects/automation/client/argument_areas.h"
#include "objects/automation/client/variant_items.h"

using namespace automation;

// Sends a conversion request to the item routines or the argument list routines according to its
// code, and narrows their results to what callers are told: 0, not convertible or no storage.
// Requests with missing addresses and unknown codes end the run.
extern "C" intptr_t QTR9OCNV(intptr_t first, intptr_t code, intptr_t third, intptr_t, intptr_t, intptr_t, intptr_t,
                             intptr_t) {
  int32_t result = 0;
  switch (code) {
    case OCNV_INTO_PRESET_VARIANT:
    case OCNV_INTO_ITEM:
    case OCNV_INTO_NEW_VARIANT: {
      auto* area = reinterpret_cast<PROGRAM_CONTROL_AREA*>(first);
      auto& request = *reinterpret_cast<CONVERSION_REQUEST*>(third);
      if (request.attribute == nullptr || request.data == nullptr || request.variant == nullptr) {
        end_run(area->pcb, kInternalError);
      }
      ItemConversion item = item_conversion_of(request);
      // The three codes share one request layout and differ in direction and in whether the
      // variant's type is fixed beforehand: a preset variant keeps its type as the goal of the
      // conversion, a new one gets its type from the item.
      if (code == OCNV_INTO_PRESET_VARIANT) {
        result = item_to_preset_variant(area->rcb, item, *request.variant);
      } else if (code == OCNV_INTO_ITEM) {
        result = variant_into_item(area->rcb, item, *request.variant);
      } else {
        result = item_to_new_variant(area->rcb, item, *request.variant);
      }
      break;
    }
    case OCNV_INTO_PARAMETER_AREA:
    case OCNV_INTO_DISPATCH_PARAMETERS: {
      auto* area = reinterpret_cast<PROGRAM_CONTROL_AREA*>(first);
      auto& request = *reinterpret_cast<ARGUMENTS_CONVERSION_REQUEST*>(third);
      if (request.arguments == nullptr || request.pointers == nullptr) end_run(area->pcb, kInternalError);
      result = code == OCNV_INTO_PARAMETER_AREA ? arguments_into_area(area, request)
                                                : area_into_arguments(area, request);
      // Differing counts mean a damaged request and not a value that cannot be converted, so this
      // result does not reach the caller.
      if (result == kArgumentCountMismatch) end_run(area->pcb, kInternalError);
      break;
    }
    case OCNV_FREE_PARAMETER_AREA:
      // With this code the first word is the RCB itself, not a program control area, which is why
      // each case casts it separately.
      free_parameter_area(reinterpret_cast<RCB*>(first), *reinterpret_cast<const AREA_RELEASE_REQUEST*>(third));
      return 0;
    default: end_run(reinterpret_cast<PROGRAM_CONTROL_AREA*>(first)->pcb, kInternalError);
  }
  return result == kNotConvertible || result == kConversionNoStorage ? result : 0;
}
