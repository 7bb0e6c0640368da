/*
 * Turns each request into a call through the routine vector of the PCB that the caller's RCB
 * points to, and keeps no state of its own. The larger services are built on the smaller: a
 * refusal is a report and then a zeroed item, a conversion failure a message and then the abnormal
 * end.
 */
#include "runtime/nucleus/intrinsics/runtime_services.h"

#include <cstdio>
#include <cstring>

#include "runtime/nucleus/intrinsics/item_conversions/item_conversions.h"

namespace intrinsics {

void* allocate_zeroed(RCB* rcb, uint32_t size) {
  void* block = nullptr;
  rcb->pcb->vector.QTR1TMEM(rcb, MEM_ALLOCATE_ZEROED, &block, size);
  return block;
}

// Null is accepted and does nothing. The core gets the address of the local copy, so the caller's
// own pointer keeps its value.
void release(RCB* rcb, void* block) {
  if (block != nullptr) rcb->pcb->vector.QTR1TMEM(rcb, MEM_FREE, &block, 0);
}

void report(RCB* rcb, uint32_t number, const char* function_name) {
  PCB* pcb = rcb->pcb;
  if (function_name == nullptr)
    pcb->vector.QTR1MESS(pcb, number, 0, 0);
  else
    pcb->vector.QTR1MESS(pcb, number, 0, 1, function_name);
}

void refuse(RCB* rcb, uint32_t number, const char* function_name, void* result, int32_t length) {
  report(rcb, number, function_name);
  zero_item(result, length);
}

void conversion_failure(RCB* rcb, const char* format, uint32_t system_error) {
  char code[32];
  std::snprintf(code, sizeof code, format, system_error);
  PCB* pcb = rcb->pcb;
  pcb->vector.QTR1MESS(pcb, kMessageConversion, 0, 2, "U", code);
  abnormal_end(rcb, static_cast<int32_t>(kMessageConversion));
}

void abnormal_end(RCB* rcb, int32_t code) { rcb->pcb->vector.QTR1ABND(rcb->pcb, 0, code); }

std::optional<std::string> read_option(RCB* rcb, const char* name, int32_t limit) {
  PCB* pcb = rcb->pcb;
  // A vector without this entry counts as an option that is not set.
  if (pcb->vector.QTR1AENV == nullptr) return std::nullopt;
  std::string value(static_cast<size_t>(limit), '\0');
  const int32_t length = pcb->vector.QTR1AENV(pcb, OPTION_GET, name, value.data(),
                                              static_cast<int32_t>(std::strlen(name)), limit,
                                              OPTION_MODE_RUN_UNIT_THEN_ENVIRONMENT, 0);
  if (length < 0) return std::nullopt;
  // The length returned may exceed the buffer: 12 with a limit of 8 keeps 8 characters. Length 0
  // gives an empty string, not nullopt.
  value.resize(static_cast<size_t>(length < limit ? length : limit));
  return value;
}

}  // namespace intrinsics
