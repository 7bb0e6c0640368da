/*
 * Converts program text by one of two routes, picked by the program's code set. UTF-8 names go
 * through UTF-16 to the ANSI code page, with a size limit checked at each stage. Other names go
 * through three routines taken from the process's conversion table. Failures come back as an
 * outcome with an error code, not as a partial name. Callers ask name_needs_conversion first,
 * since convert_assign_name sends every code set but Unicode to the EBCDIC route.
 */
#include "print/files/hub/name_conversion.h"

#include <algorithm>

#include "platform/os/codepages/code_page.h"
#include "platform/os/errors/system_error.h"
#include "platform/os/errors/windows_error.h"
#include "print/files/printfiles.h"

namespace printfiles {
namespace {

constexpr uint32_t kNoMapping = 0xFFFFFFFFu;
constexpr int32_t kConvertedWithSubstitutions = 258;

ConvertedName failed(uint32_t error) { return {ConvertedName::Outcome::kFailed, {}, error}; }

ConvertedName from_utf8(std::string_view name) {
  auto wide = platform::os::utf8_to_utf16(name);
  // The system error is read at once, before another call can replace it.
  if (!wide) return failed(platform::os::last_error());
  if (wide->size() > kWideNameLimit) return failed(platform::os::kErrorInsufficientBuffer);
  auto ansi = platform::os::utf16_to_ansi(*wide);
  if (!ansi) return failed(kNoMapping);
  // Needed besides the UTF-16 limit because one unit can take several bytes: 256 units of two
  // bytes each make 512 and just fit, while three bytes each would make 768.
  if (ansi->size() > kConvertedNameLimit) return failed(platform::os::kErrorInsufficientBuffer);
  return {ConvertedName::Outcome::kConverted, std::move(*ansi), 0};
}

// A missing table gives null just as an empty entry does, so the caller needs one test for both.
// Routine must match the entry at that index, as the cast checks nothing.
template <typename Routine>
Routine conversion_entry(const CONVERSION_LIBRARY_TABLE* table, int index) {
  return table != nullptr ? reinterpret_cast<Routine>(table->entries[index]) : nullptr;
}

// Through the process's EBCDIC conversion service: begin, convert, end; end
// runs after a failed convert too.
ConvertedName from_ebcdic(const PROGRAM_CONTROL_AREA* area, std::string_view name, size_t room) {
  auto* table = static_cast<const CONVERSION_LIBRARY_TABLE*>(area->pcb->conversion_library_table);
  auto begin = conversion_entry<YmkOpenRoutine>(table, CONVERSION_FROM_YMK_OPEN);
  auto convert = conversion_entry<YmkConvertRoutine>(table, CONVERSION_FROM_YMK);
  auto end = conversion_entry<YmkCloseRoutine>(table, CONVERSION_FROM_YMK_CLOSE);
  if (begin == nullptr || convert == nullptr || end == nullptr) return failed(platform::os::kErrorProcNotFound);
  if (int32_t code = begin(program_code_set(area) == CODE_SET_MAKER ? 1 : 0, 0); code != 0) {
    return failed(static_cast<uint32_t>(code));
  }
  std::string text(room, '\0');
  int32_t produced = 0;
  int32_t converted = convert(name.data(), static_cast<int32_t>(name.size()), text.data(),
                              static_cast<int32_t>(room), &produced);
  // Runs before either code is examined, so a conversion that was begun is also ended on failure.
  // If both calls fail, the convert code is the one returned.
  int32_t ended = end();
  // Code 258 counts as success: the text is kept although some characters were substituted.
  if (converted != 0 && converted != kConvertedWithSubstitutions) return failed(static_cast<uint32_t>(converted));
  if (ended != 0) return failed(static_cast<uint32_t>(ended));
  // The reported count is held within the buffer: with a room of 512, a count of 600 becomes 512
  // and -1 becomes 0.
  text.resize(static_cast<size_t>(std::clamp<int32_t>(produced, 0, static_cast<int32_t>(room))));
  return {ConvertedName::Outcome::kConverted, std::move(text), 0};
}

}  // namespace

// Only the low five bits take part in code set comparisons; a byte of 0x22, for instance, is
// compared as 2.
uint8_t program_code_set(const PROGRAM_CONTROL_AREA* area) { return area->code_set & 0x1F; }

ConvertedName convert_ebcdic_text(const PROGRAM_CONTROL_AREA* area, std::string_view text, size_t room) {
  return from_ebcdic(area, text, room);
}

bool ebcdic_service_ready(const PCB* pcb) { return (pcb->process_flags & PCB_PROC_CONVERSION_LIBS) != 0; }

bool name_needs_conversion(const PROGRAM_CONTROL_AREA* area) {
  uint8_t code_set = program_code_set(area);
  if (code_set == CODE_SET_UNICODE) return true;
  // Until the service is set up, names of these two code sets are reported as needing no
  // conversion.
  return (code_set == CODE_SET_MAKER || code_set == CODE_SET_MAKER_LATIN) && ebcdic_service_ready(area->pcb);
}

ConvertedName convert_assign_name(const PROGRAM_CONTROL_AREA* area, uint8_t kind, std::string_view name) {
  if (program_code_set(area) != CODE_SET_UNICODE) return from_ebcdic(area, name, kConvertedNameLimit);
  if (kind == ASSIGN_FILE_IDENTIFIER) {
    // Kept in the converted name's room: a longer name is refused, never cut.
    if (name.size() > kConvertedNameLimit) return {ConvertedName::Outcome::kTooLong, {}, 0};
    return {ConvertedName::Outcome::kConverted, std::string(name), 0};
  }
  return from_utf8(name);
}

}  // namespace printfiles
