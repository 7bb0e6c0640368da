// Small services of the presentation file driver: the hex rule of system
// codes, extra detail texts, the program's code set and the detail code
// item, runtime options, the debugger's event and the call of a dispatcher
// entry.

#include <algorithm>
#include <cstring>

#include "print/files/settings/print_information.h"
#include "print/files/spooldriver/spool_driver.h"

namespace spooldriver {
namespace {

// Given to the conversion routine as its third argument and compared with its answer, in both
// directions of conversion.
constexpr int32_t kNoEbcdicForm = 255;
// The detail code an EBCDIC-type program gets when the destination's has a
// character without an EBCDIC form: "0903" in EBCDIC digits.
constexpr char kUnconvertibleDetail[] = "\xF0\xF9\xF0\xF3";

}  // namespace

// Writes "0x" and the digits without leading zeros, with no terminating NUL, and returns the
// length. The buffer needs room for 10 characters: 0x7E gives "0x7E" and length 4, 0xFFFFFFFF
// fills all 10.
size_t format_hex(uint32_t value, char* out) {
  static const char kDigits[] = "0123456789ABCDEF";
  out[0] = '0';
  out[1] = 'x';
  // The skipping of zero digits stops at shift 0, so the last digit is written in any case and a
  // value of 0 gives "0x0".
  int shift = 28;
  while (shift > 0 && ((value >> shift) & 0xF) == 0) shift -= 4;
  size_t length = 2;
  for (; shift >= 0; shift -= 4) out[length++] = kDigits[(value >> shift) & 0xF];
  return length;
}

std::string hex_text(std::string_view prefix, uint32_t value) {
  char digits[11];
  size_t length = format_hex(value, digits);
  return std::string(prefix) + std::string(digits, length);
}

// The file keeps the buffer's address, not a copy, so the buffer must hold kExtraTextSize
// characters and live until clear_extra_detail. Longer text is cut off; shorter text is padded
// with blanks, which the stored length leaves out.
void set_extra_detail(FileControlBlock* file, char* buffer, std::string_view text) {
  size_t length = std::min(text.size(), kExtraTextSize);
  std::memset(buffer, ' ', kExtraTextSize);
  std::memcpy(buffer, text.data(), length);
  file->extra_text = buffer;
  file->extra_text_length = static_cast<uint16_t>(length);
  file->report_flags |= FCB_EXTRA_TEXT;
}

// Just detaches the text; the buffer stays with whoever supplied it.
void clear_extra_detail(FileControlBlock* file) {
  file->report_flags &= static_cast<uint8_t>(~FCB_EXTRA_TEXT);
  file->extra_text_length = 0;
  file->extra_text = nullptr;
}

// The upper three bits of the byte are not part of the code set and are masked off.
uint8_t code_set_of(const PROGRAM_CONTROL_AREA* area) { return area->code_set & 0x1F; }

bool ebcdic_program(const PROGRAM_CONTROL_AREA* area) {
  uint8_t code_set = code_set_of(area);
  return code_set == CODE_SET_MAKER || code_set == CODE_SET_MAKER_LATIN;
}

bool utf8_program(const PROGRAM_CONTROL_AREA* area) { return code_set_of(area) == CODE_SET_UNICODE; }

namespace {

// Answers -1 for a missing table or entry just as for a character without a counterpart, so
// callers need a single test. The kind is 1 for CODE_SET_MAKER and 0 for any other code set.
int32_t convert_character(const PROGRAM_CONTROL_AREA* area, unsigned char character, size_t entry) {
  const auto* table = static_cast<const CONVERSION_LIBRARY_TABLE*>(area->pcb->conversion_library_table);
  if (table == nullptr || table->entries[entry] == nullptr) return -1;
  auto convert = reinterpret_cast<YmkCharacterRoutine>(table->entries[entry]);
  int32_t kind = code_set_of(area) == CODE_SET_MAKER ? 1 : 0;
  int32_t converted = convert(character, kind, kNoEbcdicForm);
  return converted == kNoEbcdicForm || converted < 0 ? -1 : converted;
}

}  // namespace

int32_t to_ebcdic(const PROGRAM_CONTROL_AREA* area, unsigned char character) {
  return convert_character(area, character, CONVERSION_TO_YMK_CHARACTER);
}

int32_t from_ebcdic(const PROGRAM_CONTROL_AREA* area, unsigned char character) {
  return convert_character(area, character, CONVERSION_FROM_YMK_CHARACTER);
}

// Conversion is all or nothing. If the third of eight characters has no counterpart, the loop
// stops there and the whole source is copied unconverted over the two already written. Programs
// that are not EBCDIC get a plain copy.
void copy_text(const PROGRAM_CONTROL_AREA* area, char* target, const char* source, size_t length, bool to_program) {
  if (length == 0) return;
  if (ebcdic_program(area)) {
    bool converted = true;
    for (size_t i = 0; i < length && converted; ++i) {
      auto character = static_cast<unsigned char>(source[i]);
      int32_t c = to_program ? to_ebcdic(area, character) : from_ebcdic(area, character);
      converted = c >= 0;
      if (converted) target[i] = static_cast<char>(c);
    }
    if (converted) return;
  }
  std::memmove(target, source, length);
}

// Sets four zero digits in the program's own code set; 0xF0 is the EBCDIC digit zero.
void reset_detail_code_item(const PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  if (file->detail_code_item == nullptr) return;
  std::memset(file->detail_code_item, ebcdic_program(area) ? 0xF0 : '0', 4);
}

void copy_detail_code(const PROGRAM_CONTROL_AREA* area, FileControlBlock* file, const char* code) {
  if (file->detail_code_item == nullptr) return;
  if (!ebcdic_program(area)) {
    std::memcpy(file->detail_code_item, code, 4);
    return;
  }
  // Converted aside first, so the item receives either the whole code or the substitute, not a
  // mixture of both.
  char converted[4];
  for (int i = 0; i < 4; ++i) {
    int32_t character = to_ebcdic(area, static_cast<unsigned char>(code[i]));
    if (character < 0) {
      std::memcpy(file->detail_code_item, kUnconvertibleDetail, 4);
      return;
    }
    converted[i] = static_cast<char>(character);
  }
  std::memcpy(file->detail_code_item, converted, 4);
}

// -1 stands for an option without a value, which keeps it apart from a value of length 0.
int32_t option_value(PCB* pcb, std::string_view name, char* buffer, int32_t size) {
  auto length = printfiles::read_option(pcb, name, buffer, size);
  return length ? *length : -1;
}

// True only when every condition holds: error code 21 with the -2 answer, qtrdbgfg at 1, a
// single-thread process and a program that is not UTF-8. OPEN, READ and WRITE then send the event
// and carry on without reporting a failure.
bool debugger_takes_over(const PROGRAM_CONTROL_AREA* area, const SpoolFileArea* work, int32_t result) {
  return result == PSCA_FAILED_WITH_ERROR_CODE && work->psca.error_code == 21 && qtrdbgfg == 1 &&
         area->pcb->single_thread != 0 && !utf8_program(area);
}

void send_debug_event(const PROGRAM_CONTROL_AREA* area, const SpoolFileArea* work, uint16_t operation,
                      uint16_t open_mode) {
  PCB* pcb = area->pcb;
  // The event lives on this stack and the hook gets its address, so it is valid only during the
  // call. Without QTR0RTNA the continuation stays 0.
  PRESENTATION_DEBUG_EVENT event{};
  event.kind = PRESENTATION_DEBUG_EVENT_KIND;
  event.operation = operation;
  event.open_mode = open_mode;
  event.file_name = work->file_name;
  if (pcb->vector.QTR0RTNA != nullptr) {
    PROGRAM_CONTROL_AREA* caller = nullptr;
    event.continuation = pcb->vector.QTR0RTNA(area->rcb, &caller);
  }
  if (pcb->vector.QTR7LKTC != nullptr) {
    pcb->vector.QTR7LKTC(reinterpret_cast<intptr_t>(&event), reinterpret_cast<intptr_t>(pcb), 0, 0, 0, 0, 0, 0);
  }
}

// The array parameter admits only four-letter operation names at compile time. Four bytes are
// copied because the PSCA field has no room for the NUL.
int32_t call_dispatcher(SpoolFileArea* work, const char (&operation)[5], PresentationDispatcherEntry entry) {
  std::memcpy(work->psca.operation, operation, 4);
  return entry(&work->psca_cell);
}

}  // namespace spooldriver
