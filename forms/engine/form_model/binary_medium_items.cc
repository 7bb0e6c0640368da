// The parameter items of a binary medium: one list walked item by item,
// every length checked against the image before a byte of the value is
// read, each value stored by the type its id was given.
#include <cstring>
#include <new>

#include "forms/engine/byte_order.h"
#include "forms/engine/form_model/binary_medium.h"

namespace formengine::form_model {
namespace {

static_assert(sizeof(ParameterSet) <= kParameterValuesSize);
static_assert(kParameterIds <= kParameterDescriptorsSize);

constexpr uint8_t kRecordByte = 1;
constexpr uint8_t kValueItem = 2;
constexpr uint8_t kHeaderItem = 10;
constexpr uint8_t kFiller = 0xFF;
constexpr uint32_t kLongestValue = 4092;
constexpr uint8_t kLastType = 16;


// Up to `most` 16-bit values, each only when the length reaches it.
void store_words(ParameterValue& v, const uint8_t* value, uint32_t length, uint32_t most) {
  for (uint32_t n = 0; n < most && 2 * n + 2 <= length; ++n) v.words[v.stored_words++] = read_be16(value + 2 * n);
}

void store_raw(ParameterValue& v, const uint8_t* value, uint32_t length, uint32_t from, uint32_t count) {
  if (length >= from + count) std::memcpy(v.raw, value + from, count);
}

void store_rest(ParameterValue& v, const uint8_t* value, uint32_t length, uint32_t from) {
  if (length <= from) return;
  v.length = length - from;
  v.bytes = value + from;
}

void store(ParameterValue& v, uint8_t type, const uint8_t* value, uint32_t length) {
  v = ParameterValue{};
  switch (type) {
    case 1: v.length = length; v.bytes = value; break;
    case 2: if (length >= 4) v.value32 = uint32_t{read_be16(value)} << 16 | read_be16(value + 2); break;
    case 3: store_words(v, value, length, 1); break;
    case 4: store_words(v, value, length, 2); break;
    case 5: store_words(v, value, length, 3); break;
    case 6: store_words(v, value, length, 4); break;
    case 7: store_raw(v, value, length, 0, 2); break;
    case 8: store_raw(v, value, length, 0, 4); break;
    case 9: store_raw(v, value, length, 0, 8); break;
    case 10: store_words(v, value, length, 1); store_rest(v, value, length, 2); break;
    case 11: store_words(v, value, length, 1); store_raw(v, value, length, 2, 4); store_rest(v, value, length, 6); break;
    case 12: store_words(v, value, length, 1); store_raw(v, value, length, 2, 8); store_rest(v, value, length, 10); break;
    case 13: store_words(v, value, length, 1); store_raw(v, value, length, 2, 2); break;
    case 14: store_words(v, value, length, 1); store_raw(v, value, length, 2, 8); break;
    default: store_raw(v, value, length, 0, 12); break;  // 15, 16
  }
}

bool length_limited(uint8_t type) { return type == 0 || type == 1 || type == 10 || type == 11 || type == 12; }

}  // namespace

ParameterSet* clear_parameters(ParseState* state) {
  std::memset(state->descriptors, 0, kParameterIds);
  return new (state->values) ParameterSet{};
}

void describe(ParseState* state, int id, uint8_t type) { state->descriptors[id] = type; }

int32_t walk_items(ParseState* state, ImageCursor* c, bool header) {
  auto* set = reinterpret_cast<ParameterSet*>(state->values);
  for (;;) {
    if (c->at == c->size) return 0;
    const uint8_t* p = c->image + c->at;
    const uint32_t left = c->size - c->at;
    const uint8_t kind = p[0];
    if (kind == kRecordByte) return 0;
    if (kind == kFiller) {
      ++c->at;
      continue;
    }
    if (kind != 3 && kind != 4 && kind != kValueItem && kind != kHeaderItem) return kBadItemByte;
    if (kind == kHeaderItem && !header) return kHeaderOnlyItem;
    if (left < 4) return kPastTheEnd;
    const uint32_t length = read_be16(p + 2);
    if (left - 4 < length) return kPastTheEnd;
    if (kind == 3 || kind == 4) {
      if (length > kLongestValue) return kBadLength;
      c->at += 4 + length;
      continue;
    }
    const uint8_t id = p[1];
    if ((id & 0x80) != 0) return kBadParameterId;
    const uint8_t type = state->descriptors[id];
    if (type > kLastType) return kBadValueType;
    if (length_limited(type) && length > kLongestValue) return kBadLength;
    set->present[id / 8] = static_cast<uint8_t>(set->present[id / 8] | (0x80u >> (id % 8)));
    store(set->values[id], type, p + 4, length);
    c->at += 4 + length;
  }
}

}  // namespace formengine::form_model
