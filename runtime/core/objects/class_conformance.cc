// Conformance of object references (QTR2CFMA): a parameter or receiving item
// declares the class of the object it takes, exactly or as an ancestor, and
// whether it takes the factory object or an instance. A NULL reference
// conforms to every declaration.

#include <string>
#include <string_view>

#include "runtime/core/objects/object_services.h"

namespace runcore {
namespace {

// With 0 and 12 the first argument of QTR2CFMA is a control area, with 8 it is an RCB. That choice
// also decides how the class name is located and how a failure is reported.
enum : int32_t { kCompiledCode = 0, kLibraries = 8, kCompiledCodeQuiet = 12 };
constexpr uint32_t kConformanceFailure = 2;
constexpr uint32_t kNotConformingMessage = 222;
constexpr uint32_t kNotConformingQuietMessage = 223;
constexpr int32_t kNoConformance = -1;

// A control area means class_name is an offset from its file descriptor base; without one it is an
// address. The view points into the descriptor's storage and has no terminating NUL.
std::string_view expected_name(const PROGRAM_CONTROL_AREA* area, const CONFORMANCE_DESCRIPTOR* descriptor) {
  const auto* name = area != nullptr
                         ? static_cast<const uint8_t*>(area->file_descriptor_base) + descriptor->class_name
                         : reinterpret_cast<const uint8_t*>(descriptor->class_name);
  return {reinterpret_cast<const char*>(name + 1), name[0]};
}

// The class index under which the object conforms, or -1.
int32_t conforming_index(const OBJECT_DATA_AREA* data, uint8_t flags, std::string_view expected) {
  const CLASS_BLOCK* block = data->block;
  bool factory = (block->flags & CLASS_BLOCK_INSTANCE) == 0;
  // Factory or instance must match before names are compared: an instance never conforms to a
  // factory declaration, even of its own class.
  if (factory != ((flags & CONFORM_FACTORY) != 0)) return kNoConformance;
  CLASS_LIST_ENTRY* entry = data->class_list;
  if (flags & CONFORM_EXACTLY) return list_entry_name(block, entry) == expected ? 0 : kNoConformance;
  for (uint32_t i = 0; i < block->class_count; ++i, entry = next_entry(entry)) {
    // A repeated class is skipped, so the index is that of its first entry. If entry 3 repeats
    // entry 1, its first field is 1 and a search for that class gives 1.
    if (entry->first != -1 || list_entry_name(block, entry) != expected) continue;
    // The object's own class needs no ancestor flag; a later entry with the right name conforms
    // only if it carries one.
    if (i == 0) return 0;
    return (entry->flags & CLASS_ENTRY_ANCESTOR) ? static_cast<int32_t>(i) : kNoConformance;
  }
  return kNoConformance;
}

}  // namespace

std::string_view list_entry_name(const CLASS_BLOCK* block, const CLASS_LIST_ENTRY* entry) {
  const uint8_t* name = block->ccb + entry->name_offset;
  return {reinterpret_cast<const char*>(name + 1), name[0]};
}

}  // namespace runcore

intptr_t QTR2CFMA(intptr_t first, intptr_t code_word, intptr_t request_word, intptr_t, intptr_t, intptr_t, intptr_t,
                  intptr_t) {
  using namespace runcore;
  auto code = static_cast<int32_t>(code_word);
  // The PCB is looked up by call here because the meaning of the first argument is unknown until
  // the code is accepted.
  if (code != kCompiledCode && code != kLibraries && code != kCompiledCodeQuiet) abnormal_end(QTR1PCBD(), 0, 9999);
  const auto* request = reinterpret_cast<const CONFORMANCE_REQUEST*>(request_word);
  PROGRAM_CONTROL_AREA* area = code == kLibraries ? nullptr : reinterpret_cast<PROGRAM_CONTROL_AREA*>(first);
  PCB* pcb = area != nullptr ? area->pcb : reinterpret_cast<RCB*>(first)->pcb;
  std::string_view expected = expected_name(area, request->descriptor);

  const OBJECT_HEADER* header = request->reference->header;
  // Starting at 0 lets a NULL reference, or a header whose data has been released, conform with
  // class index 0, without looking at the descriptor's flags.
  int32_t index = 0;
  if (header != nullptr && header->data != nullptr) {
    if (request->descriptor->flags & CONFORM_UNSUPPORTED) abnormal_end(pcb, 0, 9999);
    index = conforming_index(header->data, request->descriptor->flags, expected);
  }
  if (index >= 0) {
    // Code 8 learns only the result; its class_index is left untouched.
    if (area != nullptr) *request->class_index = static_cast<uint32_t>(index);
    return 0;
  }
  // Code 8 gets -1 without the exception service being offered anything. The null test must come
  // first, as the service is handed the control area.
  if (area == nullptr || exception_service_takes(area, kConformanceFailure)) return -1;
  if (code == kCompiledCode) {
    // The copy supplies the terminating NUL that the view lacks.
    std::string insert(expected);
    message_routine_for(area)(pcb, kNotConformingMessage, 0, 1, insert.c_str());
    abnormal_end(pcb, 0, kNotConformingMessage);
  }
  // Code 12 ends with 223, which carries no class name and goes straight to the PCB's message
  // routine.
  pcb->vector.QTR1MESS(pcb, kNotConformingQuietMessage, 0, 0);
  abnormal_end(pcb, 0, kNotConformingQuietMessage);
}
