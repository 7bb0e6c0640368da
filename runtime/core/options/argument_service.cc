// QTR1AENR: ACCEPT ... FROM ARGUMENT-NUMBER / ARGUMENT-VALUE /
// ENVIRONMENT-VALUE and DISPLAY ... UPON ARGUMENT-NUMBER /
// ENVIRONMENT-NAME / ENVIRONMENT-VALUE, for one run unit.

#include <algorithm>
#include <cstring>

#include "platform/os/codepages/code_page.h"
#include "runtime/core/text/maker_code_set.h"
#include "runtime/core/options/option_service.h"
#include "runtime/core/options/option_sources.h"
#include "runtime/core/text/space_trim.h"

namespace runcore {
namespace {

enum : int32_t {
  kSetArgumentNumber = 4,
  kSetEnvironmentName = 8,
  kSetEnvironmentValue = 12,
  kGetArgumentCount = 16,
  kGetArgumentValue = 20,
  kGetEnvironmentValue = 24,
  kEndRunUnit = 28,
};

constexpr size_t kNameUnits = 512;
constexpr size_t kAnsiBytes = 3072;
constexpr size_t kEnvironmentUnits = 2049;

// One block per run unit, hung on rcb->argument_service. The name has no terminator, so name_bytes
// alone marks its end; it counts bytes, at most 1024 for 512 units. A zeroed block therefore holds
// an empty name.
struct ARGUMENT_STATE {
  uint32_t current;
  char16_t name[kNameUnits];
  uint32_t name_bytes;
};
// 4 bytes of current, 512 * 2 of name and 4 of name_bytes, with no padding.
static_assert(sizeof(ARGUMENT_STATE) == 1032);

// Creates the state on first use, so any request may come first. Reading starts at argument 1
// because entry 0 of the argument table is the executable's name.
ARGUMENT_STATE* state_of(RCB* rcb) {
  if (rcb->argument_service == nullptr) {
    void* block = nullptr;
    rcb->pcb->vector.QTR1TMEM(rcb, MEM_ALLOCATE_ZEROED, &block, sizeof(ARGUMENT_STATE));
    static_cast<ARGUMENT_STATE*>(block)->current = 1;
    rcb->argument_service = block;
  }
  return static_cast<ARGUMENT_STATE*>(rcb->argument_service);
}

// The space of the program's alphanumeric data: 0x40 in the maker's code
// set, else 0x20.
char space_of(const RCB* rcb) { return is_maker_code_set(run_unit_code_set(rcb)) ? 0x40 : ' '; }

// Moves a text into a receiving item: left-aligned, cut, padded with spaces.
void move_text(std::string_view text, void* data, int32_t length, char space) {
  // The sign must be checked before the cast: a negative length would become a huge size_t and
  // memset would run far past the item.
  if (data == nullptr || length <= 0) return;
  size_t size = static_cast<size_t>(length);
  size_t count = std::min(text.size(), size);
  // "ABC" into 5 bytes becomes "ABC" and two spaces; "ABCDEF" becomes "ABCDE". An empty text skips
  // the copy, since its data pointer may be null, and the item is only filled with spaces.
  if (count > 0) std::memcpy(data, text.data(), count);
  std::memset(static_cast<char*>(data) + count, space, size - count);
}

// A UTF-16 text in the program's form: UTF-8 for Unicode programs, else
// ANSI (a character without an ANSI form becomes the default character),
// then YMK for the maker's code set (code set 8 with its single-byte letters
// in upper case). Nothing when the YMK conversion fails.
std::optional<std::string> in_program_form(const RCB* rcb, std::u16string_view text) {
  uint8_t code_set = run_unit_code_set(rcb);
  if (code_set == CODE_SET_UNICODE) return platform::os::utf16_to_utf8(text).value_or("");
  std::string ansi = to_ansi_with_default(text, '?').substr(0, kAnsiBytes);
  if (!is_maker_code_set(code_set)) return ansi;
  if (code_set == CODE_SET_MAKER) ansi = upper_case_single_bytes(ansi);
  return ansi_to_ymk(rcb->pcb, code_set, ansi).text;
}

// A sending item as UTF-16: Unicode programs from UTF-8, others from ANSI
// (the maker's code set from YMK to ANSI first); bytes the code page cannot
// convert are carried as their values. Nothing when the YMK conversion
// fails.
std::optional<std::u16string> from_program_form(RCB* rcb, const void* data, int32_t length) {
  std::string_view bytes(static_cast<const char*>(data), static_cast<size_t>(std::max(length, 0)));
  uint8_t code_set = run_unit_code_set(rcb);
  if (code_set == CODE_SET_UNICODE) {
    auto wide = platform::os::utf8_to_utf16(bytes);
    if (!wide) conversion_failed(rcb->pcb, 0);
    return *wide;
  }
  std::string ansi;
  if (is_maker_code_set(code_set)) {
    auto converted = ymk_to_ansi(rcb->pcb, code_set, bytes);
    if (!converted.text) return std::nullopt;
    ansi = std::move(*converted.text);
    // The view now points into ansi, which is declared outside this block so that it lives until
    // the conversion below.
    bytes = ansi;
  }
  if (auto wide = platform::os::ansi_to_utf16(bytes)) return *wide;
  std::u16string carried;
  // Going through unsigned char keeps the byte's value: 0x82 becomes 0x0082, where a signed char
  // would extend to 0xFF82.
  for (char c : bytes) carried += static_cast<char16_t>(static_cast<unsigned char>(c));
  return carried;
}

// Returns the current argument and steps to the next one. Each -1 leaves both the item and the
// position as they were, so a repeated request meets the same argument.
int32_t argument_value(RCB* rcb, void* data, int32_t length) {
  PCB* pcb = rcb->pcb;
  const CommandArguments* arguments = command_arguments(pcb);
  ARGUMENT_STATE* state = state_of(rcb);
  // The count leaves out entry 0, so it is also the last valid index: with a count of 2, positions
  // 1 and 2 are served and 3 ends the reading.
  if ((pcb->run_flags & PCB_RUN_COMMAND_LINE) == 0 || arguments == nullptr || state->current > arguments->count) {
    return -1;
  }
  std::string_view argument = arguments->table[state->current];
  if (argument.starts_with('"')) {
    auto keep = query_option(pcb, u"@ZEV_DOUBLEQUOTE", OPTION_MODE_RUN_UNIT_THEN_ENVIRONMENT, 0);
    // The split keeps enclosing quotes in the table, so they are dropped here: "A B" in quotes
    // arrives as A B. Only an option value of exactly DATA keeps them.
    if (!keep || keep->substr(0, 12) != u"DATA") {
      argument.remove_prefix(1);
      if (argument.ends_with('"')) argument.remove_suffix(1);
    }
  }
  std::string text(argument);
  // The text is UTF-8 at this point, which a Unicode program takes unchanged; the others need the
  // detour over UTF-16.
  if (run_unit_code_set(rcb) != CODE_SET_UNICODE) {
    auto wide = platform::os::utf8_to_utf16(argument);
    if (!wide) conversion_failed(pcb, 0);
    auto converted = in_program_form(rcb, *wide);
    if (!converted) return -1;
    text = std::move(*converted);
  }
  move_text(text, data, length, space_of(rcb));
  ++state->current;
  return 0;
}

// An empty item keeps the name set before, while an item of spaces stores an empty name.
int32_t set_environment_name(RCB* rcb, const void* data, int32_t length) {
  if (length <= 0) return 0;
  auto sent = from_program_form(rcb, data, length);
  if (!sent) return -1;
  // Trailing spaces go before the cut, so the padding of a long item does not use up the 512
  // units.
  std::u16string_view name = without_trailing_spaces(*sent).substr(0, kNameUnits);
  ARGUMENT_STATE* state = state_of(rcb);
  std::copy(name.begin(), name.end(), state->name);
  state->name_bytes = static_cast<uint32_t>(name.size() * 2);
  return 0;
}

// The view points into the run unit's state, so it is valid only until the name is set again or
// request 28 frees the block.
std::u16string_view stored_name(RCB* rcb) {
  ARGUMENT_STATE* state = state_of(rcb);
  return {state->name, state->name_bytes / 2};
}

// The result counts the value's UTF-16 units, not the bytes moved: "ABC" read into a 2-byte item
// moves "AB" and returns 3. A missing value fills the item with spaces and returns -1; a failed
// conversion also returns -1 but leaves the item alone.
int32_t environment_value(RCB* rcb, void* data, int32_t length) {
  auto value = query_option(rcb->pcb, stored_name(rcb), OPTION_MODE_ENVIRONMENT, 0);
  if (!value) {
    move_text({}, data, length, space_of(rcb));
    return -1;
  }
  std::u16string_view text = std::u16string_view(*value).substr(0, kEnvironmentUnits);
  auto converted = in_program_form(rcb, text);
  if (!converted) return -1;
  move_text(*converted, data, length, space_of(rcb));
  return static_cast<int32_t>(text.size());
}

// Works on the name kept by the last request 8. Unlike that name, the value is handed on with its
// trailing spaces.
int32_t set_environment_value(RCB* rcb, const void* data, int32_t length) {
  auto value = from_program_form(rcb, data, length);
  if (!value) return -1;
  return set_environment_option(stored_name(rcb), *value);
}

}  // namespace

intptr_t argument_service_slot(intptr_t rcb, intptr_t request, intptr_t data, intptr_t length, intptr_t, intptr_t,
                               intptr_t, intptr_t) {
  return QTR1AENR(reinterpret_cast<RCB*>(rcb), static_cast<int32_t>(request), reinterpret_cast<void*>(data),
                  static_cast<int32_t>(length));
}

}  // namespace runcore

int32_t QTR1AENR(RCB* rcb, int32_t request, void* data, int32_t length) {
  using namespace runcore;
  if (rcb == nullptr) return -1;
  PCB* pcb = rcb->pcb;
  bool command_line = (pcb->run_flags & PCB_RUN_COMMAND_LINE) != 0;
  switch (request) {
    case kSetArgumentNumber:
      // Reads an unsigned 16-bit number whatever the length says. The number is not compared with
      // the count here; argument_value does that when it reads.
      if (command_line) state_of(rcb)->current = *static_cast<const uint16_t*>(data);
      return 0;
    case kSetEnvironmentName:
      return set_environment_name(rcb, data, length);
    case kSetEnvironmentValue:
      return set_environment_value(rcb, data, length);
    case kGetArgumentCount: {
      const CommandArguments* arguments = command_arguments(pcb);
      // Writes a full 32-bit integer. Without the command-line flag the item stays unchanged, and
      // the request still returns 0.
      if (command_line) *static_cast<int32_t*>(data) = arguments ? static_cast<int32_t>(arguments->count) : 0;
      return 0;
    }
    case kGetArgumentValue:
      return argument_value(rcb, data, length);
    case kGetEnvironmentValue:
      return environment_value(rcb, data, length);
    case kEndRunUnit:
      // A later request finds the null pointer and starts afresh, at argument 1 with an empty
      // name.
      if (rcb->argument_service != nullptr) pcb->vector.QTR1TMEM(rcb, MEM_FREE, &rcb->argument_service, 0);
      rcb->argument_service = nullptr;
      return 0;
    default:
      return -1;
  }
}
