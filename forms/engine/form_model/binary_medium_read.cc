// Reading a binary medium: the header and a first pass over the records
// that validates every list and counts what the tables must hold, the
// tables sized, then a second pass from the body that fills them.
#include <cstdint>
#include <cstring>

#include "forms/engine/form_model/binary_medium.h"
#include "forms/engine/form_model/binary_medium_records.h"

namespace formengine::form_model {
namespace {

constexpr uint32_t kRecordHead = 4;
constexpr uint32_t kNoBody = UINT32_MAX;

bool body_kind(uint8_t kind) {
  return kind == 11 || kind == 12 || kind == 14 || kind == 20 || kind == 30 || kind == 40;
}

bool known_kind(uint8_t kind) {
  switch (kind) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 12: case 13:
    case 14: case 20: case 21: case 22: case 30: case 31: case 40: case 50: case 51: case 100:
      return true;
    default:
      return false;
  }
}

int32_t failed(MediumError* error, int32_t detail) {
  *error = {-1, detail};
  return -1;
}

// Walks every record from the cursor: its head checked, its fixed part
// handed over with the values of its list.
template <typename Handle>
int32_t each_record(ParseState* state, ImageCursor c, uint32_t* body_start, Handle handle) {
  while (c.at < c.size) {
    const uint8_t* p = c.image + c.at;
    if (p[0] != 1) return kBadItemByte;
    if (c.size - c.at < kRecordHead) return kPastTheEnd;
    const uint8_t kind = p[1];
    const uint32_t fixed = uint32_t{p[2]} << 8 | p[3];
    if (c.size - c.at - kRecordHead < fixed) return kPastTheEnd;
    if (!known_kind(kind)) return kBadRecord;
    if (body_start != nullptr && *body_start == kNoBody && body_kind(kind)) *body_start = c.at;
    c.at += kRecordHead + fixed;
    clear_parameters(state);
    describe_record(state, kind);
    const uint32_t items = c.at;
    if (const int32_t walked = walk_items(state, &c, false); walked != 0) return walked;
    const auto* values = reinterpret_cast<const ParameterSet*>(state->values);
    const ImageCursor list{c.image, c.at, items};
    if (const int32_t result = handle(kind, p + kRecordHead, fixed, *values, list); result != 0) return result;
  }
  return 0;
}

}  // namespace

int32_t read_binary_medium(PMACSTBL* t, ParseState* state, MediumError* error) {
  ImageCursor c{t->image, t->image_size, 0};
  PMedConst* constants = t->constants;
  constants->source = 2;
  constants->flags |= 0x40;
  // The header: the format level (id 6) and the definition code (id 1).
  ParameterSet* header = clear_parameters(state);
  describe(state, 1, 3);
  describe(state, 6, 3);
  if (const int32_t walked = walk_items(state, &c, true); walked != 0) return failed(error, walked);
  if (header->has(6)) {
    constants->format_level = header->word(6);
    if (constants->format_level >= 5) {
      *error = {kKindBinaryLevel, 0};
      return -1;
    }
  }
  if (header->has(1)) constants->definition_code = header->word(1) == 1 ? 3 : 4;
  BinaryCounts counts;
  uint32_t body = kNoBody;
  int32_t result = each_record(state, c, &body, [&](uint8_t kind, const uint8_t* fixed, uint32_t length,
                                                      const ParameterSet& values, const ImageCursor& list) {
    return count_record(t, &counts, kind, fixed, length, values, list);
  });
  if (result == kNoMemory) return failed(error, kNoMediumTable);
  if (result != 0) return failed(error, result);
  if (allocate_binary_tables(t, counts, error) != 0) return -1;
  BinaryFill fill(t);
  if (body != kNoBody) {
    c.at = body;
    result = each_record(state, c, nullptr, [&](uint8_t kind, const uint8_t* fixed, uint32_t length,
                                                const ParameterSet& values, const ImageCursor& list) {
      return fill.record(kind, fixed, length, values, ImageCursor{list.image, t->image_size, list.size});
    });
    if (result == kNoMemory) return failed(error, kNoMediumTable);
    if (result != 0) return failed(error, result);
  }
  fill.trim_index();
  order_index(t->index, t->index_count);
  if (const int32_t split = fill.split_bodies(); split != 0)
    return failed(error, split == kNoMemory ? kNoMediumTable : split);
  constants->index_count = t->index_count;
  constants->flags |= 0x05;
  return 0;
}

}  // namespace formengine::form_model
