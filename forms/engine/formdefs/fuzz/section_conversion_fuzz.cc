// Input: section number, code pair, flags, work table size, capacity, then
// the section's bytes and the bytes every section it reads is given (the
// sections already converted and the file's section 12 and 69 or 70). The
// section's converter runs in either direction: a result each time, nothing
// read outside the sections or written past the conversion buffer.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "forms/engine/formdefs/fields/record_walkers.h"
#include "forms/engine/formdefs/format/form_format.h"
#include "forms/engine/formdefs/sections/lists.h"
#include "forms/engine/formdefs/sections/pools.h"

namespace {

using namespace formdefs;
using Bytes = std::vector<uint8_t>;

// Every byte of the output buffer starts with this value, so a changed byte beyond the capacity
// shows a write that went too far.
constexpr uint8_t kGuard = 0xA5;
// A number added here also needs a case in run() unless fcwalkheaded is its converter: 3, 12 and
// 23, for example, have no case and go to the default.
constexpr uint8_t kSections[] = {3,  6,  10, 11, 12, 13, 14, 15, 19, 20, 21, 22, 23, 24, 25, 28, 30, 31, 33,
                                 34, 35, 38, 39, 40, 41, 42, 43, 45, 47, 52, 55, 56, 57, 58, 59, 61, 62, 66,
                                 67, 68, 69, 70};
constexpr uint8_t kCodePairs[] = {0x04, 0x14, 0x40, 0x42, 0x43, 0x34, 0x44, 0x03, 0x30};
// These are offsets from kOutputEntryBase, not plain entry indexes; entries 12, 69 and 70 are
// filled separately at their own numbers.
constexpr int kReferenced[] = {9, 10, 13, 14, 16, 18, 37, 55, 56};

using PoolStep = int32_t (*)(const uint8_t*, uint32_t, WalkOutput*, ConvSettings*, FormDefContext*, FormDefError*,
                             PoolWork*);

// Runs the two passes of a pool section over the same bytes, sharing the work table, output and
// settings. A negative count from the first pass is returned as it is, and the second pass does
// not run.
int32_t pool(PoolStep collect, PoolStep convert, const Bytes& in, WalkOutput* out, ConvSettings* s,
             FormDefContext* c, FormDefError* e, PoolWork* w) {
  const auto length = static_cast<uint32_t>(in.size());
  const int32_t count = collect(in.data(), length, out, s, c, e, w);
  if (count < 0) return count;
  // The table must have one slot more than the count: with capacity 4 a count of 3 passes and a
  // count of 4 traps. The count is known not to be negative here, so the unsigned sum is sound.
  if (count + 1u > w->capacity) __builtin_trap();  // never more than the table holds
  return convert(in.data(), length, out, s, c, e, w);
}

int32_t run(const Bytes& in, WalkOutput* out, ConvSettings* s, FormDefContext* c, FormDefError* e, PoolWork* w) {
  const uint8_t* data = in.data();
  const auto length = static_cast<uint32_t>(in.size());
  switch (s->section) {
    case 6: return fcwalkgroupdir(data, length, out, s, c, e);
    case 10: case 13: case 14: case 28: case 42: return fcwalkvariant(data, length, out, s, c, e);
    case 11: return pool(fccollecttexts, fcconvtexts, in, out, s, c, e, w);
    case 15: return pool(fccollectpool15, fcconvpool15, in, out, s, c, e, w);
    case 19: return pool(fccollectpool19, fcconvpool19, in, out, s, c, e, w);
    case 30: return pool(fccollectpool30, fcconvpool30, in, out, s, c, e, w);
    case 20: case 67: return fcwalklists(data, length, out, s, c, e);
    case 21: return fcconvnames(data, length, out, s, c, e);
    case 25: return fcconvrows(data, length, out, s, c, e);
    case 31: return fcconvtext31(data, length, out, s, c, e);
    case 34: case 61: return fcwalkstrings(data, length, out, s, c, e);
    case 66: return fcwalksixlistsection(data, length, out, s, c, e);
    // The division rounds down, so a section of 50 bytes passes 2.
    case 68: return fcwalkarray(data, length, out, 84, length / 24, s, c, e);
    case 22: return fcwalksection22(data, length, out, s, c, e);
    case 38: case 39: case 41: case 43: case 45: case 47: case 52: case 57: case 58: case 62:
      return fcwalktextrecs(data, length, out, s, c, e);
    default: return fcwalkheaded(data, length, out, s, c, e);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The eight control bytes are read before the pointer moves on, so a shorter input has to be
  // turned away first.
  if (size < 8) return 0;
  ConvSettings settings{};
  settings.section = kSections[data[0] % sizeof(kSections)];
  settings.code_pair = kCodePairs[data[1] % sizeof(kCodePairs)];
  const uint8_t flags = data[2];
  settings.direction = (flags & 1) ? kWriteDirection : 2;
  settings.native_values = settings.direction == kWriteDirection ? 0 : 1;
  settings.definition_class = (flags & 2) ? 16 : 0;
  // The lower bit counts only when the higher-ranked one is clear: flags 0x0C give 0x8C, 0x08
  // gives 2, and neither gives 5.
  settings.version = (flags & 4) ? 0x8C : (flags & 8) ? 2 : 5;
  settings.list_text_class = (flags & 0x10) ? 0xC0 : (flags & 0x20) ? 0 : 1;
  settings.converter_options = 0x12;
  // One byte drives three settings. With 0x85 (133) the source form is 1 + 133 % 3 = 2, the target
  // form is 1 + 44 % 3 = 3, and the top bit selects the full type mask.
  settings.source_number_form = 1 + data[3] % 3;
  settings.target_number_form = 1 + data[3] / 3 % 3;
  settings.type_mask = (data[3] & 0x80) ? 0xFFFF : (kInt16 | kInt32);
  // Between 1 and 16, so the work table is never empty, yet small enough for an input to fill it.
  const uint32_t table = 1 + data[4] % 16;
  const uint32_t capacity = data[5] * 64u + 8;
  const size_t split = data[6] * 4u;
  const uint8_t header_flags = data[7];
  data += 8;
  size -= 8;
  // With a split of 40 and 100 bytes left, the section gets 40 and the referenced sections 60.
  // When the split reaches the end, those sections get nothing.
  const size_t section_size = split < size ? split : size;
  // Both parts are copied into vectors of their exact size, so that a read past either end leaves
  // its allocation.
  const Bytes input(data, data + section_size);
  const Bytes other(data + section_size, data + size);

  std::vector<SectionEntry> entries(204);
  std::vector<Bytes> held(204);
  Bytes header(1024, 0);
  // Each of these header bytes keeps a single bit of the flags, and the rest of the header stays
  // zero. Bit 0x08 sets bytes 29 and 36 together.
  header[10] = header_flags & 0x02;
  header[28] = header_flags & 0x40;
  header[29] = header_flags & 0x08;
  header[33] = header_flags & 0x01;
  header[36] = header_flags & 0x08;
  header[56] = header_flags & 0x20;
  held[kOutputEntryBase] = header;
  for (int j : kReferenced) held[kOutputEntryBase + j] = other;
  held[12] = other;
  held[69] = other;
  held[70] = other;
  // The entries point into the vectors in held, which must not be resized or replaced from here
  // until the converter returns. Entries without bytes keep their initial state.
  for (size_t i = 0; i < held.size(); ++i) {
    if (!held[i].empty()) entries[i] = {held[i].data(), static_cast<uint16_t>(held[i].size()), 1};
  }
  FormDefContext context{};
  // The context's pointers are not const, but the tables behind them are, so a converter may only
  // read through them.
  context.layouts = const_cast<LayoutRecord*>(kLayouts);
  context.field_rows = const_cast<FieldRow*>(kFieldRows);
  context.entries = entries.data();
  std::vector<PoolReference> references(table);
  std::vector<uint16_t> order(table);
  uint32_t old_offsets[kSectionCount] = {};
  uint32_t new_offsets[kSectionCount] = {};
  old_offsets[10] = 1024;
  old_offsets[11] = 2048;
  new_offsets[11] = 1536;
  // The work block borrows the two vectors and the offset arrays; both vectors have exactly the
  // number of elements stated as its capacity.
  PoolWork work{references.data(), order.data(), table, old_offsets, new_offsets, 0};

  // The converter is told only the capacity; the 64 bytes after it are there for the guard check
  // below.
  Bytes buffer(capacity + 64, kGuard);
  WalkOutput output{buffer.data(), capacity, 0};
  FormDefError error{};
  const int32_t result = run(input, &output, &settings, &context, &error, &work);
  if (output.produced > capacity) __builtin_trap();
  for (size_t at = capacity; at < buffer.size(); ++at) {
    if (buffer[at] != kGuard) __builtin_trap();
  }
  // The output checks above apply to failed conversions too; a failure must in addition have left
  // its own code in the error block.
  if (result < 0 && error.last_result != result) __builtin_trap();
  return 0;
}
