/*
 * Moves a COM call's arguments into one storage area laid out for a COBOL method, and after the
 * method back into the call's variants. The argument list drives all three steps: its attributes
 * decide the layout, the conversions and which parameters hold references to release, so the same
 * list has to accompany the area from allocation to release. The array of addresses made on the
 * way in is what the way back and the release work from. COM keeps arguments in reverse order, so
 * parameter i pairs with variant count - 1 - i.
 */
#include "objects/automation/client/argument_areas.h"

#include "objects/automation/client/class_records.h"
#include "objects/automation/client/variant_items.h"

namespace automation {

namespace {

ItemConversion conversion_for(const ARGUMENTS_CONVERSION_REQUEST& request, const ITEM_ATTRIBUTE* attribute,
                              void* data) {
  TextMode mode{request.code_set == OLE_CODE_SET_ANSI, request.narrow_national_space == 1, request.big_endian == 1};
  return ItemConversion{attribute, data, request.name_pool, mode, request.option};
}

// The count check both directions make: 0 when there is nothing to do.
int32_t check_counts(const ARGUMENTS_CONVERSION_REQUEST& request, bool* nothing) {
  *nothing = request.arguments->count == 0;
  if (*nothing) return kConverted;
  if (request.parameters == nullptr || request.parameters->count != request.arguments->count) {
    return kArgumentCountMismatch;
  }
  return kConverted;
}

}  // namespace

uint64_t parameter_room(const ITEM_ATTRIBUTE& attribute) {
  uint64_t length = attribute.length;
  // A length in bits is rounded up to whole bytes: 9 bits give (9 + 7) / 8 = 2.
  if (attribute.code == ITEM_CODE_BOOLEAN_BIT) length = (length + 7) / 8;
  if (attribute.code == ITEM_CODE_OBJECT_REFERENCE && length < sizeof(OBJECT_REFERENCE)) {
    length = sizeof(OBJECT_REFERENCE);
  }
  if (attribute.code == ITEM_CODE_POINTER && length < sizeof(void*)) length = sizeof(void*);
  // Rounds up to a multiple of 8: a length of 13 becomes 20, and clearing the low three bits
  // leaves 16.
  return (length + 7) & ~uint64_t{7};
}

int32_t arguments_into_area(PROGRAM_CONTROL_AREA* area, ARGUMENTS_CONVERSION_REQUEST& request) {
  bool nothing = false;
  if (int32_t result = check_counts(request, &nothing); result != kConverted || nothing) return result;
  uint32_t count = request.arguments->count;
  // The parameters' lengths are summed with a check: a sum past what one
  // allocation can hold is a lack of storage, never a short area.
  uint64_t total = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const ITEM_ATTRIBUTE* attribute = attribute_at(request.arguments, i);
    if (attribute == nullptr) return kArgumentCountMismatch;
    total += parameter_room(*attribute);
    if (total > UINT32_MAX) return kConversionNoStorage;
  }
  RCB* rcb = area->rcb;
  auto** pointers = static_cast<void**>(thread_memory(rcb, sizeof(void*) * static_cast<uint64_t>(count)));
  // The second allocation is tried only when the first succeeded, so one null test below covers
  // both.
  auto* data = static_cast<uint8_t*>(pointers != nullptr ? thread_memory(rcb, total) : nullptr);
  if (data == nullptr) {
    free_thread_memory(rcb, pointers);
    return kConversionNoStorage;
  }
  uint64_t at = 0;
  // Every address is set before the first conversion, because a conversion that fails halfway
  // hands the whole array to free_parameter_area.
  for (uint32_t i = 0; i < count; ++i) {
    const ITEM_ATTRIBUTE* attribute = attribute_at(request.arguments, i);
    pointers[i] = data + at;
    at += parameter_room(*attribute);
  }
  for (uint32_t i = 0; i < count; ++i) {
    ItemConversion item = conversion_for(request, attribute_at(request.arguments, i), pointers[i]);
    // With three arguments, parameter 0 comes from arguments[2] and parameter 2 from arguments[0].
    int32_t result = variant_into_item(rcb, item, request.parameters->arguments[count - 1 - i]);
    if (result != kConverted) {
      // Counted from 1. The area is released here and request.pointers stays as it was, so the
      // caller has nothing to free after a failure.
      request.failed_argument = i + 1;
      AREA_RELEASE_REQUEST made{pointers, request.arguments};
      free_parameter_area(rcb, made);
      return result;
    }
  }
  *static_cast<void***>(request.pointers) = pointers;
  return kConverted;
}

// Releases nothing, on success or failure: the area stays with the caller until
// free_parameter_area.
int32_t area_into_arguments(PROGRAM_CONTROL_AREA* area, ARGUMENTS_CONVERSION_REQUEST& request) {
  bool nothing = false;
  if (int32_t result = check_counts(request, &nothing); result != kConverted || nothing) return result;
  uint32_t count = request.arguments->count;
  auto** pointers = static_cast<void**>(request.pointers);
  for (uint32_t i = 0; i < count; ++i) {
    const ITEM_ATTRIBUTE* attribute = attribute_at(request.arguments, i);
    if (attribute == nullptr || pointers == nullptr) return kArgumentCountMismatch;
    ItemConversion item = conversion_for(request, attribute, pointers[i]);
    int32_t result = item_to_preset_variant(area->rcb, item, request.parameters->arguments[count - 1 - i]);
    if (result != kConverted) {
      request.failed_argument = i + 1;
      return result;
    }
  }
  return kConverted;
}

void free_parameter_area(RCB* rcb, const AREA_RELEASE_REQUEST& request) {
  if (request.pointers == nullptr) return;
  for (uint32_t i = 0; i < request.arguments->count; ++i) {
    const ITEM_ATTRIBUTE* attribute = attribute_at(request.arguments, i);
    if (attribute != nullptr && attribute->code == ITEM_CODE_OBJECT_REFERENCE) {
      auto* reference = static_cast<OBJECT_REFERENCE*>(request.pointers[i]);
      release_reference(rcb, *reference);
      *reference = OBJECT_REFERENCE{};
    }
  }
  // The first parameter lies at offset 0, so its address is that of the whole data area. It is
  // read from the array, which therefore has to be freed last.
  free_thread_memory(rcb, request.pointers[0]);
  free_thread_memory(rcb, request.pointers);
}

}  // namespace automation
