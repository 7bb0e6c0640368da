// What one request to an OLE class works with: the calling program's
// control area and blocks, its code set, per-thread memory, the runtime
// options of the classes, and the reports that end a request (messages
// followed by the abnormal end, or a condition the object-exception
// service takes).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "objects/automation/ole_requests.h"
#include "runtime/core/runcore.h"

namespace automation {

inline constexpr uint32_t kInternalError = 9999;

// The class strings messages name.
inline constexpr const char* kOleClassText = "*COM/*OLE";
inline constexpr const char* kArrayClassText = "*COM-ARRAY/*OLE-ARRAY";
inline constexpr const char* kExceptionClassText = "*COM-EXCEPTION/*OLE-EXCEPTION";

// The code set and national conventions of a program.
struct TextMode {
  bool ansi = false;                 // names and alphanumeric text in the ANSI code page
  bool narrow_national_space = false;
  bool big_endian = false;
  uint8_t code_set() const { return ansi ? OLE_CODE_SET_ANSI : OLE_CODE_SET_UNICODE; }
};
TextMode text_mode_of(const PROGRAM_CONTROL_AREA* area);
TextMode text_mode_of(const CONVERSION_REQUEST& request);

// The program's name pool, where typed object references name their class.
const uint8_t* name_pool_of(const PROGRAM_CONTROL_AREA* area);

[[noreturn]] void end_run(PCB* pcb, uint32_t code);

// Per-thread memory (the run unit's heap): null when none is left.
void* thread_memory(RCB* rcb, size_t size);
void free_thread_memory(RCB* rcb, void* block);

// A runtime option's value ("" when it is not set), read into `room` bytes.
std::string option_value(PCB* pcb, const char* name, int32_t room);

// Text without its trailing spaces: single-byte spaces, or the national
// space of the mode (0x81 0x40 in the ANSI mode; U+0020 or U+3000 in the
// data's byte order) for national text.
std::string_view without_trailing_spaces(std::string_view text, bool national, const TextMode& mode);

// Text of the program to UTF-16: ANSI text through the code page (nothing
// when it holds bytes that are no characters of it), UTF-8 text, or
// national text copied (bytes swapped when big-endian).
bool program_text_to_utf16(std::string_view text, bool national, const TextMode& mode, std::u16string& wide);
// UTF-16 into an item of `length` bytes: the ANSI code page with "_" for
// what it lacks, UTF-8, or national bytes in the item's order, as many
// whole characters as fit; the rest filled with spaces of the item's kind.
void utf16_to_item(std::u16string_view text, bool national, const TextMode& mode, uint8_t* item, uint32_t length);
// Fills bytes `from` to `length` with spaces (national spaces from the first
// whole character).
void pad_item(uint8_t* item, uint32_t from, uint32_t length, bool national, const TextMode& mode);

// Whether a typed object reference names `class_name`, or that name and a
// colon and more. `exact` is false when the name continues otherwise.
bool names_class(const ITEM_ATTRIBUTE& attribute, const uint8_t* name_pool, std::string_view class_name,
                 bool* continues_otherwise = nullptr);

bool is_text_code(uint8_t code);
bool is_national_code(uint8_t code);

}  // namespace automation
