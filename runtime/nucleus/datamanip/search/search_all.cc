// SEARCH ALL (QTR2SALL): a binary search of a table ordered on its keys for
// the occurrence whose keys all equal the WHEN arguments. Every key is
// classified once per call into a plan; each probe then compares the keys in
// descriptor order and the first unequal one steers the search by its own
// direction.
#include <cmath>
#include <cstring>

#include "runtime/nucleus/datamanip/runtime_services.h"
#include "runtime/nucleus/datamanip/search/search_key_plan.h"

namespace datamanip {
namespace {

constexpr uint8_t kUnsignedDisplayFlag = 0x40;  // control area byte 38
constexpr int32_t kPlansOnStack = 2;

bool is_national(uint8_t type) { return type == TYPE_NATIONAL || type == TYPE_NATIONAL_2; }
bool is_binary(uint8_t type) { return type == TYPE_BINARY_BIG_ENDIAN || type == TYPE_BINARY_NATIVE; }
bool is_floating(uint8_t type) { return type == TYPE_SINGLE_FLOAT || type == TYPE_DOUBLE_FLOAT; }

bool floating_key_type(uint8_t type) {
  return is_binary(type) || type == TYPE_PACKED || type == TYPE_ZONED || type == TYPE_EXTERNAL_FLOAT ||
         is_floating(type);
}

// The argument of a floating comparison, at its own precision.
double floating_argument(const SEARCH_KEY& key) {
  if (key.argument_type == TYPE_SINGLE_FLOAT) {
    float value;
    std::memcpy(&value, key.argument, sizeof value);
    return value;
  }
  double value;
  std::memcpy(&value, key.argument, sizeof value);
  return value;
}

KeyMethod character_method(const PROGRAM_CONTROL_AREA* control, const SEARCH_KEY& key) {
  const bool digits_only = (control->flags & kUnsignedDisplayFlag) != 0;
  const bool weighted = control->collating_table != nullptr;
  if (digits_only && key.key_type == TYPE_ZONED && (key.attributes & KEY_SIGNED) &&
      key.argument_type != TYPE_NEVER_DIGITS)
    return weighted && !is_national(key.argument_type) ? KeyMethod::weighted_unsigned_display
                                                       : KeyMethod::unsigned_display;
  if (weighted && !is_national(key.key_type) && !is_national(key.argument_type)) return KeyMethod::weighted;
  return KeyMethod::plain;
}

// A key that no comparison applies to, or an argument that is not a number,
// gets KeyMethod::never_equal: it can match no occurrence, so the search
// ends at once.
KeyPlan plan_key(const PROGRAM_CONTROL_AREA* control, const SEARCH_KEY& key) {
  KeyPlan plan{};
  plan.key = &key;
  plan.ascending = (key.search_flags & SEARCH_ASCENDING) != 0;
  const uint8_t tk = key.key_type, ta = key.argument_type;
  if (tk == TYPE_ZONED) plan.sign_form = sign_form_of(key.attributes);
  if (tk == TYPE_ZONED && ta == TYPE_PACKED) {
    plan.method = KeyMethod::zoned_with_packed;
  } else if ((tk == TYPE_BINARY_BIG_ENDIAN && is_binary(ta)) || (tk == TYPE_BINARY_NATIVE && ta == TYPE_BINARY_NATIVE)) {
    plan.binary_kind = binary_kind(key.key_length, key.argument_length);
    plan.method = plan.binary_kind < 0 ? KeyMethod::never_equal : KeyMethod::binary;
  } else if (tk == TYPE_PACKED && ta == TYPE_PACKED) {
    plan.method = KeyMethod::packed_with_packed;
  } else if (is_floating(ta)) {
    plan.argument = floating_argument(key);
    plan.method = floating_key_type(tk) && !std::isnan(plan.argument) ? KeyMethod::floating : KeyMethod::never_equal;
  } else {
    plan.method = character_method(control, key);
  }
  return plan;
}

int32_t compare_key(const PROGRAM_CONTROL_AREA* control, const CodeSet& set, const KeyPlan& plan,
                    const uint8_t* occurrence) {
  switch (plan.method) {
    case KeyMethod::unsigned_display:
    case KeyMethod::weighted:
    case KeyMethod::plain:
    case KeyMethod::weighted_unsigned_display:
      return compare_character_key(control, set, plan, occurrence);
    default:
      return compare_numeric_key(control, set, plan, occurrence);
  }
}

int32_t search(const PROGRAM_CONTROL_AREA* control, const SEARCH_ALL_BLOCK* block, KeyPlan* plans) {
  const SEARCH_KEY* keys = search_keys(block);
  const int32_t key_count = block->key_count;
  for (int32_t k = 0; k < key_count; ++k) {
    plans[k] = plan_key(control, keys[k]);
    if (plans[k].method == KeyMethod::never_equal) return kSearchAtEnd;
  }
  const CodeSet set = code_set_of(control);
  int32_t low = 0, high = block->occurrence_count - 1;
  while (low <= high) {
    const int32_t mid = low + (high - low) / 2;
    const int64_t displacement = int64_t(block->occurrence_size) * mid;
    const uint8_t* occurrence = block->table + displacement;
    int32_t order = 0;
    const KeyPlan* decider = nullptr;
    for (int32_t k = 0; k < key_count && order == 0; ++k) {
      order = compare_key(control, set, plans[k], occurrence);
      decider = &plans[k];
    }
    if (order == 0) {
      *block->index = static_cast<int32_t>(displacement);
      return kSearchFound;
    }
    if ((order < 0) == decider->ascending) low = mid + 1;
    else high = mid - 1;
  }
  return kSearchAtEnd;
}

}  // namespace
}  // namespace datamanip

DATAMANIP_API int32_t QTR2SALL(const PROGRAM_CONTROL_AREA* control, const SEARCH_ALL_BLOCK* block) {
  using namespace datamanip;
  // A negative key count describes no condition: nothing can match it.
  if (block->occurrence_count <= 0 || block->key_count < 0) return kSearchAtEnd;
  if (block->key_count <= kPlansOnStack) {
    KeyPlan plans[kPlansOnStack];
    return search(control, block, plans);
  }
  const uint64_t size = uint64_t(block->key_count) * sizeof(KeyPlan);
  if (size > UINT32_MAX) return kSearchAtEnd;
  WorkArea area(control, kWorkAreaUncleared, static_cast<uint32_t>(size));
  if (!area.obtained()) return kSearchAtEnd;
  return search(control, block, reinterpret_cast<KeyPlan*>(area.data()));
}
