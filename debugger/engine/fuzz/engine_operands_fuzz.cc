// The first byte chooses the input kind: 's', a program-section name;
// otherwise even, a subcommand operand; odd, a mixed text. Operands split
// into parts of the token; a mixed text's computed lengths agree with the
// forms made; a section name splits into a program ID that, followed by
// its type's suffix, gives the name back.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "debugger/engine/evaluation/conversions/mixed_texts.h"
#include "debugger/engine/fuzz/fuzz_front_end.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/entries/records/operand_split.h"
#include "debugger/engine/entries/session/entry_frame.h"
#include "debugger/engine/program_model/target/address_forms.h"
#include "debugger/engine/entries/session/caller_procedures.h"

namespace {

using namespace debugengine;

uint8_t single_byte(uint8_t byte, uint16_t, uint8_t invalid) { return byte == 0xFF ? invalid : byte; }
uint16_t double_byte(uint16_t stored) { return (stored & 0xE0) == 0x80 ? stored : 0; }
uint16_t escape(const uint8_t* at, uint32_t remaining, uint16_t none) {
  return remaining >= 7 && at[0] == 0x81 && at[1] == 0xAC && at[6] == ';' ? at[2] : none;
}

bool inside(const counted_text* part, const uint8_t* token, size_t length) {
  if (part == nullptr) return true;
  for (size_t at = 0; at + part->length <= length; ++at)
    if (std::memcmp(token + at, text_bytes(part), part->length) == 0) return true;
  return false;
}

void split(const uint8_t* token, size_t length) {
  counted_text* text = txt_make(0, static_cast<uint16_t>(length), token);
  counted_text* keyword = nullptr;
  counted_text* argument = nullptr;
  if (opr_split_operand(text, &keyword, &argument) == 0 &&
      (!inside(keyword, token, length) || !inside(argument, token, length)))
    std::abort();
}

void walk(const uint8_t* text, uint32_t length) {
  uint8_t* result = nullptr;
  uint32_t made = 0;
  int answer = cnv_to_shifted(text, length, 0, &result, &made);
  if ((answer == 0 ? made : 0) != cnv_shifted_length(text, length, 0)) std::abort();
  answer = cnv_to_double_byte(text, length, &result, &made);
  if ((answer == 0 ? made : 0) != cnv_double_byte_length(text, length)) std::abort();
}

void section(const uint8_t* name, size_t length) {
  // Names reach the engine as zero-terminated strings: none holds a NUL.
  if (std::memchr(name, 0, length) != nullptr) return;
  counted_text* text = txt_make(0, static_cast<uint16_t>(length), name);
  char* program_id = nullptr;
  const int type = eng_split_section(text, &program_id);
  if (type == -1 || type == 100) return;
  if (type < 0 || type > 3 || program_id == nullptr || program_id[0] == '\0') std::abort();
  counted_text* again = eng_section_name(0, program_id, type);
  if (again == nullptr || again->length != length || std::memcmp(text_bytes(again), name, length) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 0xFFFF) return 0;
  owned_session_block session = fuzzing::fuzz_session();
  ses_caller().conversions = {single_byte, double_byte, escape};
  ERR* err = nullptr;
  run_in_entry_frame(session.get(), &err, [&] {
    if (data[0] == 's') section(data + 1, size - 1);
    else if (data[0] % 2 == 0) split(data + 1, size - 1);
    else walk(data + 1, static_cast<uint32_t>(size - 1));
    return int16_t{0};
  });
  fuzzing::release_input();
  return 0;
}
