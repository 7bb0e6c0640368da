// libFuzzer target of the CSV record splitter (QTR2UNST): records from
// outside into a fixed list of receiving items of every kind, in ASCII-type,
// EBCDIC-type and Unicode programs.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runtime/nucleus/datamanip/datamanip.h"

namespace {

// Asks calloc for one byte more than requested, so a zero-size request still gets a block of its
// own. The block comes zeroed, and a free clears the caller's pointer.
int32_t run_unit_memory(RCB*, uint32_t request, void** where, uint32_t size) {
  if (request == MEM_FREE) {
    std::free(*where);
    *where = nullptr;
  } else {
    *where = std::calloc(1, size + 1);
  }
  return 0;
}
int32_t message(PCB*, uint32_t, int32_t, int32_t, ...) { return 0; }
void abnormal_end(PCB*, int32_t, int32_t) { std::abort(); }  // never reached: exceptions are returned
// ASCII passes; any other byte does not convert.
int32_t utf8_to_utf16(PCB*, const char* text, int32_t length, char16_t* wide, int32_t* count) {
  // On entry the count is the room in `wide`; only success overwrites it with the units written. A
  // failure part way leaves converted units in `wide` but the count untouched.
  if (length > *count) return 122;
  for (int32_t i = 0; i < length; ++i) {
    if (static_cast<uint8_t>(text[i]) >= 0x80) return 1113;
    wide[i] = static_cast<char16_t>(text[i]);
  }
  *count = length;
  return 0;
}

struct ItemShape {
  uint8_t attributes;
  uint16_t scale;
  int32_t length;
};
constexpr ItemShape kItems[] = {
    {0, 0, 8},
    {CSV_NUMERIC | CSV_SIGNED, 2, 6},
    {CSV_NATIONAL, 0, 7},
    {CSV_NUMERIC | CSV_SIGNED | CSV_SIGN_SEPARATE | CSV_SIGN_LEADING, 3, 5},
    {CSV_NUMERIC, 0, 1},
    {0, 0, 0},
};
constexpr int kItemCount = sizeof kItems / sizeof kItems[0];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Byte 0 picks the program settings and byte 1 the start position; exactly two bytes give an
  // empty record.
  if (size < 2) return 0;
  static const uint8_t kCodeSets[] = {CODE_SET_ANSI, 8, CODE_SET_UNICODE, CODE_SET_UNICODE};
  PCB pcb{};
  RCB rcb{};
  rcb.pcb = &pcb;
  pcb.vector.QTR1TMEM = run_unit_memory;
  pcb.vector.QTR1MESS = message;
  pcb.vector.QTR1ABND = abnormal_end;
  pcb.vector.QTR0MBWC = utf8_to_utf16;
  PROGRAM_CONTROL_AREA area{};
  area.pcb = &pcb;
  area.rcb = &rcb;
  area.code_set = kCodeSets[data[0] & 3];
  area.national_flags = data[0] & 0xA0;
  // Exceptions have to come back as return values, because abnormal_end aborts the process and the
  // fuzzer would count that as a crash.
  const uint8_t flags = CSV_RETURN_EXCEPTIONS | (data[0] & CSV_TAB ? CSV_TAB : 0);

  std::vector<uint8_t> list(sizeof(CSV_ITEM_LIST) + kItemCount * sizeof(CSV_ITEM));
  auto* items = reinterpret_cast<CSV_ITEM_LIST*>(list.data());
  items->count = kItemCount;
  int32_t offset = 0;
  for (int i = 0; i < kItemCount; ++i) {
    // The items lie directly behind the list header in the same buffer; their offsets come out as
    // 0, 8, 14, 21, 26 and 27.
    reinterpret_cast<CSV_ITEM*>(items + 1)[i] = {kItems[i].attributes, 0, kItems[i].scale, offset, kItems[i].length};
    offset += kItems[i].length;
  }
  std::vector<uint8_t> storage(offset);
  std::vector<uint8_t> record(data + 2, data + size);  // exactly the record's bytes

  struct {
    CSV_UNSTRING block;
    CSV_ITEM_GROUP group;
  } call{};
  // The start position runs from 1 to 4, so it can lie beyond a short record: data[1] = 7 gives 4
  // even when the record is empty.
  int64_t pointer = 1 + data[1] % 4, tallying = 0;
  call.block.flags = flags;
  call.block.record = record.data();
  call.block.record_length = static_cast<int32_t>(record.size());
  call.block.pointer = &pointer;
  call.block.tallying = &tallying;
  call.block.group_count = 1;
  call.group = {storage.data(), items};
  QTR2UNST(&area, &call.block);
  return 0;
}
