/*
 * Picks the memory and the pointer slots an EXTERNAL call works with, and converts declaring names
 * between encodings. The process flag steers both choices in the scope, while the name functions
 * go by the control area's method flag and format level. An ANSI name reaches UTF-8 by way of
 * UTF-16, and a failure in either step yields nothing.
 */
#include "runtime/core/external/external_tables.h"

#include "platform/os/codepages/code_page.h"
#include "runtime/core/core_internal.h"

namespace runcore {

void* ExternalScope::allocate(uint32_t size) const {
  void* block = nullptr;
  if (process) {
    pcb->vector.QTR1MEMO(pcb, MEM_ALLOCATE_ZEROED, &block, size);
  } else {
    pcb->vector.QTR1TMEM(rcb, MEM_ALLOCATE_ZEROED, &block, size);
  }
  // Only the pointer tells success: it starts null, and the results of the two calls are not
  // looked at.
  if (block == nullptr) out_of_memory(pcb);
  return block;
}

char* ExternalScope::slot_base() const {
  constexpr uint8_t kRunUnitSlotsOfMethod = 0x40;
  if (method()) {
    // The attribute counts for run unit calls only: with bit 0x40 set, a method's run unit slots
    // start at data_base, but its process slots still start at word_56.
    bool run_unit_base = !process && (area->attributes & kRunUnitSlotsOfMethod);
    return static_cast<char*>(run_unit_base ? area->data_base : area->word_56);
  }
  return static_cast<char*>(process ? area->word_60 : area->data_base);
}

std::optional<std::u16string> program_text_utf16(uint8_t code_set, std::string_view text) {
  return code_set == CODE_SET_UNICODE ? platform::os::utf8_to_utf16(text) : platform::os::ansi_to_utf16(text);
}

std::string_view declaring_name(const PROGRAM_CONTROL_AREA* area) {
  if (area->method_flags & PCA_METHOD) return std::string_view(area->class_name, area->class_name_length);
  return std::string_view(area->program_name, area->name_length);
}

namespace {
bool utf8_names(const PROGRAM_CONTROL_AREA* area) {
  constexpr uint8_t kUtf8Names = 70;
  return area->format_level >= kUtf8Names;
}
}  // namespace

std::optional<std::u16string> declaring_name_utf16(const PROGRAM_CONTROL_AREA* area) {
  return program_text_utf16(utf8_names(area) ? CODE_SET_UNICODE : CODE_SET_ANSI, declaring_name(area));
}

std::optional<std::string> declaring_name_utf8(const PROGRAM_CONTROL_AREA* area) {
  if (utf8_names(area)) return std::string(declaring_name(area));
  auto wide = declaring_name_utf16(area);
  if (!wide) return std::nullopt;
  return platform::os::utf16_to_utf8(*wide);
}

}  // namespace runcore
