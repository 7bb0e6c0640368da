/*
 * Creates, indexes, copies and frees arrays whose elements may own strings, variants or object
 * references. One allocation holds a small type block, the array header and the bounds; a second
 * holds the elements. The feature flags set at creation decide how release_element and
 * copy_element treat an element, and the other functions go through these two. Copying a variant
 * that holds an array copies the array, whose variant elements are copied the same way, so the two
 * kinds of copy call each other.
 */
#include "platform/com/safe_array.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace platform::com {
namespace {

// The element size of a type an array holds; 0 for any other.
uint32_t element_size_of(uint16_t type) {
  switch (type) {
    case kVtI1: case kVtUi1: return 1;
    case kVtI2: case kVtUi2: case kVtBool: return 2;
    case kVtI4: case kVtUi4: case kVtInt: case kVtUint: case kVtR4: case kVtError: return 4;
    case kVtI8: case kVtUi8: case kVtR8: case kVtCy: case kVtDate: case kVtBstr: case kVtDispatch: case kVtUnknown:
      return 8;
    case kVtDecimal: return sizeof(Decimal);
    case kVtVariant: return sizeof(Variant);
    default: return 0;
  }
}

uint16_t features_of(uint16_t type) {
  if (type == kVtBstr) return kArrayHoldsStrings;
  if (type == kVtVariant) return kArrayHoldsVariants;
  if (type == kVtDispatch || type == kVtUnknown) return kArrayHoldsObjects;
  return 0;
}

// The array's element type lives in the word before the block.
struct ArrayBlock {
  uint16_t type;
  // Fills the block to eight bytes, so the SafeArray behind it keeps the alignment its data
  // pointer needs.
  uint16_t reserved[3];
};

// Works only for arrays from safe_array_create, which puts this block in front. The block is also
// the start of the allocation, so it is the address to free.
ArrayBlock* block_of(const SafeArray* array) {
  return reinterpret_cast<ArrayBlock*>(const_cast<SafeArray*>(array)) - 1;
}

// Any dimension with zero elements makes the count 0. The product cannot wrap, because creation
// refused bounds for which it would.
size_t element_count(const SafeArray* array) {
  size_t count = 1;
  for (uint16_t d = 0; d < array->dimensions; ++d) count *= array->bounds[d].elements;
  return count;
}

// Bounds are kept last dimension first; dimension 1 is the last entry.
const SafeArrayBound& bound_of(const SafeArray* array, uint32_t dimension) {
  // With three dimensions, dimension 1 is bounds[2] and dimension 3 is bounds[0]. Callers check
  // the range first.
  return array->bounds[array->dimensions - dimension];
}

void release_element(uint16_t features, void* element) {
  if (features & kArrayHoldsStrings) {
    auto* text = static_cast<Bstr*>(element);
    bstr_free(*text);
    *text = nullptr;
  } else if (features & kArrayHoldsVariants) {
    variant_clear(*static_cast<Variant*>(element));
  } else if (features & kArrayHoldsObjects) {
    auto* object = static_cast<Unknown**>(element);
    if (*object) (*object)->release();
    *object = nullptr;
  }
}

// A deep copy of one element into zeroed storage.
Result copy_element(uint16_t features, uint32_t size, const void* from, void* to) {
  if (features & kArrayHoldsStrings) {
    Bstr text = *static_cast<const Bstr*>(from);
    Bstr copy = nullptr;
    if (text != nullptr) {
      copy = bstr_allocate(std::u16string_view(text, bstr_length(text)));
      if (copy == nullptr) return kOutOfMemory;
    }
    *static_cast<Bstr*>(to) = copy;
  } else if (features & kArrayHoldsVariants) {
    Variant* target = static_cast<Variant*>(to);
    // variant_copy clears its target before writing to it, so the target has to be a valid empty
    // variant first.
    variant_init(*target);
    return variant_copy(*target, *static_cast<const Variant*>(from));
  } else {
    std::memcpy(to, from, size);
    // Objects are shared, not cloned: the pointer was copied with the bytes, and the copy needs
    // its own reference.
    if (features & kArrayHoldsObjects) {
      if (auto* object = *static_cast<Unknown* const*>(from)) object->add_ref();
    }
  }
  return kOk;
}

}  // namespace

SafeArray* safe_array_create(uint16_t type, std::span<const SafeArrayBound> bounds) {
  uint32_t size = element_size_of(type);
  // The limit of 64 dimensions is also the size of the bounds buffer in safe_array_copy; the two
  // must change together.
  if (size == 0 || bounds.empty() || bounds.size() > 64) return nullptr;
  // Counts the bounds from their offset, as the struct already includes one of them. On a 64-bit
  // system two dimensions take 8 + 24 + 16 = 48 bytes.
  size_t header = sizeof(ArrayBlock) + offsetof(SafeArray, bounds) + bounds.size() * sizeof(SafeArrayBound);
  auto* memory = static_cast<uint8_t*>(std::calloc(1, header));
  if (memory == nullptr) return nullptr;
  reinterpret_cast<ArrayBlock*>(memory)->type = type;
  auto* array = reinterpret_cast<SafeArray*>(memory + sizeof(ArrayBlock));
  array->dimensions = static_cast<uint16_t>(bounds.size());
  array->features = static_cast<uint16_t>(features_of(type) | kArrayHasType);
  array->element_size = size;
  // The element count is checked as it is multiplied: a product that wraps
  // would make an array shorter than its bounds.
  size_t count = 1;
  bool too_large = false;
  for (size_t d = 0; d < bounds.size(); ++d) {
    array->bounds[bounds.size() - 1 - d] = bounds[d];
    if (bounds[d].elements != 0 && count > SIZE_MAX / bounds[d].elements) too_large = true;
    count *= bounds[d].elements;
  }
  // The count may fit while the size in bytes does not, so that product is checked as well.
  if (too_large || (count != 0 && count > SIZE_MAX / size)) {
    std::free(memory);
    return nullptr;
  }
  // An array without elements has null data. Otherwise the zeroed memory makes strings and objects
  // start as null, which release_element accepts.
  array->data = count == 0 ? nullptr : std::calloc(count, size);
  if (count != 0 && array->data == nullptr) {
    std::free(memory);
    return nullptr;
  }
  return array;
}

Result safe_array_destroy(SafeArray* array) {
  if (array == nullptr) return kOk;
  // Checked before anything is released, so a refused call leaves the array whole.
  if (array->locks != 0) return kArrayLocked;
  size_t count = element_count(array);
  auto* data = static_cast<uint8_t*>(array->data);
  for (size_t i = 0; i < count; ++i) release_element(array->features, data + i * array->element_size);
  std::free(array->data);
  std::free(block_of(array));
  return kOk;
}

uint16_t safe_array_element_type(const SafeArray* array) { return block_of(array)->type; }

Result safe_array_lower_bound(const SafeArray* array, uint32_t dimension, int32_t* bound) {
  if (dimension < 1 || dimension > array->dimensions) return kBadIndex;
  *bound = bound_of(array, dimension).lower_bound;
  return kOk;
}

Result safe_array_upper_bound(const SafeArray* array, uint32_t dimension, int32_t* bound) {
  if (dimension < 1 || dimension > array->dimensions) return kBadIndex;
  // The sum is made in 64 bits because the element count is unsigned. Lower bound -1 with 3
  // elements gives 1; an empty dimension gives one less than its lower bound.
  const SafeArrayBound& b = bound_of(array, dimension);
  *bound = static_cast<int32_t>(static_cast<int64_t>(b.lower_bound) + b.elements - 1);
  return kOk;
}

// Adds up each index's distance from its lower bound times the sizes of the dimensions before it.
// With 3 elements from 0 and 4 from 1, the indices (2, 3) give 2 + 2 * 3 = 8. A dimension without
// elements refuses every index, so null data is never used.
Result safe_array_element(SafeArray* array, std::span<const int32_t> indices, void** element) {
  if (indices.size() != array->dimensions) return kBadIndex;
  size_t offset = 0, stride = 1;
  for (uint32_t d = 1; d <= array->dimensions; ++d) {
    const SafeArrayBound& b = bound_of(array, d);
    int64_t at = static_cast<int64_t>(indices[d - 1]) - b.lower_bound;
    if (at < 0 || at >= b.elements) return kBadIndex;
    offset += static_cast<size_t>(at) * stride;
    stride *= b.elements;
  }
  *element = static_cast<uint8_t*>(array->data) + offset * array->element_size;
  return kOk;
}

Result safe_array_put(SafeArray* array, std::span<const int32_t> indices, const void* value) {
  void* element;
  if (Result result = safe_array_element(array, indices, &element)) return result;
  alignas(Variant) uint8_t copy[sizeof(Variant)] = {};
  // The copy is made before the old element is released: a failed copy leaves the array unchanged,
  // and `value` may point at the very element being replaced.
  if (Result result = copy_element(array->features, array->element_size, value, copy)) return result;
  release_element(array->features, element);
  // Moves the copy in byte by byte. The element now owns what it holds, so the local buffer must
  // not be released.
  std::memcpy(element, copy, array->element_size);
  return kOk;
}

// Whatever `value` held before is overwritten without being released, so the caller passes storage
// that owns nothing.
Result safe_array_get(SafeArray* array, std::span<const int32_t> indices, void* value) {
  void* element;
  if (Result result = safe_array_element(array, indices, &element)) return result;
  return copy_element(array->features, array->element_size, element, value);
}

Result safe_array_copy(const SafeArray* array, SafeArray** copy) {
  SafeArrayBound bounds[64];
  // Turns the stored order back to first dimension first, which safe_array_create expects and
  // reverses again.
  for (uint32_t d = 1; d <= array->dimensions; ++d) bounds[d - 1] = bound_of(array, d);
  SafeArray* made = safe_array_create(safe_array_element_type(array), {bounds, array->dimensions});
  if (made == nullptr) return kOutOfMemory;
  size_t count = element_count(array);
  for (size_t i = 0; i < count; ++i) {
    const auto* from = static_cast<const uint8_t*>(array->data) + i * array->element_size;
    auto* to = static_cast<uint8_t*>(made->data) + i * array->element_size;
    if (Result result = copy_element(array->features, array->element_size, from, to)) {
      // Elements not reached yet are still zero, so the half-filled array can be destroyed in the
      // usual way. Its lock count is zero even if the source is locked.
      safe_array_destroy(made);
      return result;
    }
  }
  *copy = made;
  return kOk;
}

Result variant_copy(Variant& out, const Variant& in) {
  if (&out == &in) return kOk;
  // Starts as a plain copy of the bytes, and the branches below replace or count what the variant
  // owns. A by-reference variant keeps pointing at the same storage.
  Variant made = in;
  if (in.type == kVtBstr && in.bstr != nullptr) {
    made.bstr = bstr_allocate(std::u16string_view(in.bstr, bstr_length(in.bstr)));
    if (made.bstr == nullptr) return kOutOfMemory;
  } else if ((in.type & kVtArray) && !(in.type & kVtByRef) && in.pointer != nullptr) {
    SafeArray* copy = nullptr;
    if (Result result = safe_array_copy(static_cast<const SafeArray*>(in.pointer), &copy)) return result;
    made.pointer = copy;
  } else if ((in.type == kVtDispatch || in.type == kVtUnknown) && in.pointer != nullptr) {
    static_cast<Unknown*>(in.pointer)->add_ref();
  }
  // Cleared only once the copy is complete, so a failure leaves `out` as it was. An object held by
  // both variants already has its extra reference and survives this.
  variant_clear(out);
  out = made;
  return kOk;
}

}  // namespace platform::com
