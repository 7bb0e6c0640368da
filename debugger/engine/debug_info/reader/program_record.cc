/*
 * Decodes the fixed head of a program record, in the current or the old layout, into one common
 * structure. Nothing is checked against the area's bounds, so the caller must first make sure that
 * the whole head is there. The name is not copied; only its length and its offset in the record
 * are given.
 */
#include "debugger/engine/debug_info/reader/program_record.h"

#include "debugger/engine/debug_info/reader/qdi_format.h"

namespace debugengine {
namespace {

program_fields current_form(const uint8_t* r) {
  program_fields f{};
  f.length = get_s32(r);
  f.kind = r[4];
  // Signed: a byte of 0xFF gives -1, not 255.
  f.depth = static_cast<int8_t>(r[5]);
  f.id = get_s16(r + 6);
  f.flags = r[8];
  f.charset = r[10];
  f.attributes = r[12];
  f.attr_e_byte = r[13];
  f.state = r[15];
  f.entries = {get_s32(r + 24), get_u32(r + 28)};
  f.second = {get_s32(r + 32), get_u32(r + 36)};
  f.third = {get_s32(r + 40), get_u32(r + 44)};
  f.sections = {get_s32(r + 48), get_u32(r + 52)};
  f.national = r[56];
  f.name_length = get_s16(r + 58);
  f.name_offset = kProgramHead;
  return f;
}

// The cast keeps the second number from being sign-extended: 0xFFFE becomes 65534. The first keeps
// its sign.
record_list old_list(const uint8_t* at) { return {get_s16(at), static_cast<uint16_t>(get_s16(at + 2))}; }

program_fields old_form(const uint8_t* r) {
  // The fields charset, state and national are not read from this layout and stay 0.
  program_fields f{};
  f.length = get_s16(r);
  f.kind = r[2];
  f.depth = static_cast<int8_t>(r[3]);
  f.id = get_s16(r + 4);
  f.flags = r[6];
  f.attributes = r[10];
  f.attr_e_byte = r[11];
  f.entries = old_list(r + 18);
  f.second = old_list(r + 22);
  f.third = old_list(r + 26);
  f.sections = old_list(r + 30);
  f.name_length = get_s16(r + 34);
  f.name_offset = kOldProgramHead;
  return f;
}

}  // namespace

program_fields decode_program_record(const uint8_t* record, bool old) {
  return old ? old_form(record) : current_form(record);
}

}  // namespace debugengine
