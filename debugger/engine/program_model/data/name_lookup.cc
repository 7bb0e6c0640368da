#include "debugger/engine/program_model/data/name_lookup.h"

#include <cstring>

#include "debugger/engine/program_model/data/data_records.h"

namespace debugengine {
namespace {

constexpr uint32_t kBucketSize = 8;
constexpr uint8_t kEmptyBucket = 0x40;
constexpr uint8_t kLastOfChain = 0x40;

bool has_name(const uint8_t* r, const name_record* name) {
  return dd_name_length(r) == name->length && std::memcmp(dd_name(r), name_bytes(name), name->length) == 0;
}

// The first record of the bucket's chain in the program's index; 0 for an
// empty bucket or a program without index.
dbi_ref chain_start(prg_node* node, uint16_t bucket) {
  if (node->sec11_ref == 0 || node->sec3_ref == 0) return 0;
  const uint64_t at = uint64_t{node->sec11_ref} + uint64_t{bucket - 1u} * kBucketSize;
  if (at > 0xFFFFFFFFu) return 0;
  const uint8_t* entry = dbi_area_span(node, static_cast<dbi_ref>(at), kBucketSize);
  if (entry == nullptr || (entry[0] & kEmptyBucket) != 0) return 0;
  return get_u32(entry + 4);
}

}  // namespace

uint16_t rec_name_hash(const name_record* name) {
  uint8_t folded[4] = {};
  const auto* bytes = reinterpret_cast<const uint8_t*>(name_bytes(name));
  for (uint32_t i = 0; i < name->length; ++i) folded[i % 4] ^= bytes[i];
  const uint32_t value = uint32_t{folded[0]} << 24 | uint32_t{folded[1]} << 16 | uint32_t{folded[2]} << 8 | folded[3];
  return static_cast<uint16_t>(value % kNameBuckets);
}

uint16_t rec_find_data_name(prg_node* program, const name_record* name, const uint8_t* previous, uint16_t* bucket,
                            const uint8_t** record, prg_node** found_program) {
  *record = nullptr;
  if (program->sec3_ref == 0 || program->sec11_ref == 0) return 8;
  prg_node* node = program;
  dbi_ref ref = 0;
  if (previous == nullptr) {
    *bucket = static_cast<uint16_t>(rec_name_hash(name) + 1);
    ref = chain_start(node, *bucket);
  } else {
    node = *found_program;
    if ((previous[16] & kLastOfChain) != 0) {
      node = node->parent;
      if (node->level == 0) return 8;
      ref = chain_start(node, *bucket);
    } else {
      ref = get_u32(previous + 28);
    }
  }
  for (;;) {
    // A chain that loops back meets more records than its area can hold.
    for (uint32_t steps = 0; ref != 0 && steps < dd_most_records(node, ref); ++steps) {
      const uint8_t* r = dd_record(node, ref);
      if (r == nullptr) break;
      if (has_name(r, name) && (node == program || dd_visible_nested(r))) {
        *record = r;
        *found_program = node;
        return 0;
      }
      if ((r[16] & kLastOfChain) != 0) break;
      ref = get_u32(r + 28);
    }
    node = node->parent;
    if (node->level == 0) return 8;
    ref = chain_start(node, *bucket);
  }
}

}  // namespace debugengine
