// The overflow items of a record: one per overflow-checked field, the
// field's mark in the record set at the record's end to "E" when it
// overflowed, and the record's first overflow warning turned into its
// result.
#include <cstring>

#include "forms/engine/conversion/session_conversion.h"
#include "forms/engine/layout/field_limits_calls.h"

namespace formengine {
namespace {

// The system code's "＃".
constexpr uint8_t kWideSharp[] = {0x81, 0x94};

// Both destinations this feeds hold 4 bytes, so the length must be 1 to 4; the callers here pass
// 1, 2 or 3.
uint8_t put_bytes(const uint8_t* character, uint32_t length, uint8_t out[4]) {
  std::memcpy(out, character, length);
  return static_cast<uint8_t>(length);
}

// A character of the system code in the output code, at most 4 bytes:
// its length, 0 when it cannot be converted.
uint8_t to_output(Ditbl* ditbl, const uint8_t* character, uint32_t length, uint8_t out[4]) {
  // Without a session there is no conversion to ask for, and the character is taken over byte for
  // byte.
  if (ditbl->session == nullptr) return put_bytes(character, length, out);
  uint8_t converted[64];
  size_t produced = 0;
  // The work buffer is larger than the result may be, so that a long conversion is seen by its
  // length and refused as 0 instead of running over the 4 bytes of out.
  if (zqfcd_syscnvbuff(ditbl->session, character, length, converted, sizeof converted, &produced) != 0 ||
      produced == 0 || produced > 4)
    return 0;
  std::memcpy(out, converted, produced);
  return static_cast<uint8_t>(produced);
}

// The single-byte form of an ASCII mark in the output code.
uint8_t mark_of(Ditbl* ditbl, uint8_t mark) {
  // The mark overwrites exactly one byte of the record, so a conversion that fails or gives more
  // than one byte falls back to the unconverted mark.
  uint8_t out[4];
  return to_output(ditbl, &mark, 1, out) == 1 ? out[0] : mark;
}

}  // namespace

// Prepares marks, substitute characters and buffers for the session. The marks and characters are
// converted once here, and the record functions then use only the stored bytes.
int32_t zqccm420_OflowInit(ZqErrCtx* ctx, Ditbl* ditbl, const OverflowChars& chars) {
  OverflowList& list = ditbl->field_limits.overflow;
  SubstituteRecord& sub = ditbl->field_limits.substitute;
  list.mark_overflow = mark_of(ditbl, 'E');
  list.mark_blank = mark_of(ditbl, ' ');
  if (zqccm433_ReallocSubstitute(ctx, ditbl, kSubstituteFirstSize) != 0) {
    layout_trace(ctx, __LINE__, "zqccm420_OflowInit", "zqccm433_ReallocSubstitute");
    return -1;
  }
  // "#" unless the printer information names one printable character.
  uint8_t single = '#';
  // The range 0x21 to 0x7E leaves out the blank and control characters, which would not show as
  // substitutes.
  if (chars.overflow_length == 1 && chars.overflow[0] >= 0x21 && chars.overflow[0] <= 0x7E) single = chars.overflow[0];
  sub.single_length = to_output(ditbl, &single, 1, sub.single);
  // "＃" unless it names one full-width character of 2 or 3 bytes.
  const uint8_t* wide = kWideSharp;
  uint32_t wide_length = sizeof kWideSharp;
  const uint32_t n = chars.substitute_length;
  if (n == 2 || n == 3) {
    // The zero padding gives the character test defined bytes after the 2 or 3 that were named.
    // The type must show a full-width character whose own length equals n, so two single-byte
    // characters do not pass as one wide one.
    uint8_t padded[8] = {};
    std::memcpy(padded, chars.substitute, n);
    const uint8_t type = ExZqStrCharType(ditbl->module, reinterpret_cast<const char*>(padded), 0, nullptr,
                                         printplatform::kCodeShiftJis);
    if ((type >> 4) == 2 && (type & 0x0F) == n) {
      wide = chars.substitute;
      wide_length = n;
    }
  }
  sub.double_length = to_output(ditbl, wide, wide_length, sub.double_char);
  // A named character may have no counterpart in the output code, so the default is tried before
  // any unconverted bytes are used.
  if (sub.double_length == 0) sub.double_length = to_output(ditbl, kWideSharp, sizeof kWideSharp, sub.double_char);
  // An output code the characters cannot be converted to takes them as
  // they are.
  if (sub.single_length == 0 || sub.double_length == 0) {
    layout_trace(ctx, __LINE__, "zqccm420_OflowInit", "zqfcd_syscnvbuff");
    if (sub.single_length == 0) sub.single_length = put_bytes(&single, 1, sub.single);
    if (sub.double_length == 0) sub.double_length = put_bytes(wide, wide_length, sub.double_char);
  }
  // The list is allocated ahead only when overflows are reported; otherwise the first item added
  // allocates it, because a count of 0 then meets a capacity of 0.
  if (ditbl->layout.overflow_report != 0 && zqccm422_OflowRealloc(ctx, ditbl) != 0) {
    layout_trace(ctx, __LINE__, "zqccm420_OflowInit", "zqccm422_OflowRealloc");
    return -1;
  }
  return 0;
}

int32_t zqccm422_OflowRealloc(ZqErrCtx* ctx, Ditbl* ditbl) {
  OverflowList& list = ditbl->field_limits.overflow;
  const uint32_t capacity = list.handle == nullptr ? kOverflowFirstItems : list.capacity + kOverflowMoreItems;
  const uint32_t size = capacity * static_cast<uint32_t>(sizeof(OverflowItem));
  uint32_t error = 0;
  MemHandle handle = nullptr;
  if (list.handle == nullptr) {
    handle = ExZqMemAlloc(size, &error);
  } else {
    // The block is unlocked for the reallocation, which may move it, and items is cleared because
    // the old address no longer counts.
    ExZqMemUnlock(list.handle);
    list.items = nullptr;
    handle = ExZqMemReAlloc(list.handle, size, 0, &error);
  }
  if (handle == nullptr) {
    // The list as it was stays usable.
    if (list.handle != nullptr) list.items = static_cast<OverflowItem*>(ExZqMemLock(list.handle, &error));
    set_error(ctx, result_code("21", 0x5010), "ExZqMemAlloc", error);
    layout_trace(ctx, __LINE__, "zqccm422_OflowRealloc", "ExZqMemAlloc", error);
    return -1;
  }
  list.handle = handle;
  list.items = static_cast<OverflowItem*>(ExZqMemLock(handle, &error));
  if (list.items == nullptr) {
    ExZqMemFree(handle);
    // With the block gone the counts return to 0, but the pending warning, the substitute kind and
    // the converted marks are kept, as they do not depend on the items.
    list = OverflowList{0, 0, 0, nullptr, nullptr, list.pending, list.substitute_kind, list.mark_overflow, list.mark_blank};
    set_error(ctx, result_code("21", 0x5011), "ExZqMemLock", error);
    layout_trace(ctx, __LINE__, "zqccm422_OflowRealloc", "ExZqMemLock", error);
    return -1;
  }
  list.capacity = capacity;
  return 0;
}

// Makes the field's item the current one, adding it if needed. The mark lies 3 bytes before
// data_end for substitute kind 3 and 2 bytes before it for the other non-zero kinds.
OverflowItem* zqccm425_OflowSetItem(ZqErrCtx* ctx, Ditbl* ditbl, uint8_t* data_end) {
  OverflowList& list = ditbl->field_limits.overflow;
  uint8_t* mark = nullptr;
  if (list.substitute_kind != 0 && data_end != nullptr) {
    mark = data_end - (list.substitute_kind == 3 ? 3 : 2);
    for (uint32_t i = 0; i < list.count; ++i) {
      // A field met again at the same mark, as when it is rewritten in substitutes, gets its
      // existing item back with the overflow bit intact. Items without a mark are never matched,
      // so each such call adds one.
      if (list.items[i].mark == mark) {
        list.current = i;
        return &list.items[i];
      }
    }
  }
  if (list.count >= list.capacity && zqccm422_OflowRealloc(ctx, ditbl) != 0) {
    layout_trace(ctx, __LINE__, "zqccm425_OflowSetItem", "zqccm422_OflowRealloc");
    return nullptr;
  }
  list.current = list.count++;
  list.items[list.current] = OverflowItem{mark, 0};
  return &list.items[list.current];
}

void overflow_flag(Ditbl* ditbl, OverflowItem* item, bool rectangle) {
  if (item != nullptr) item->value |= 1;
  OverflowList& list = ditbl->field_limits.overflow;
  // The first overflow of the record decides the warning; later ones set only their item's bit.
  if (list.pending == 0) list.pending = result_code("6D", rectangle ? 0x30B1 : 0x30B0);
}

int32_t overflow_record_end(ZqErrCtx* ctx, Ditbl* ditbl) {
  OverflowList& list = ditbl->field_limits.overflow;
  // The marks are written through pointers into the record's data, so this must run while that
  // data is still in place.
  for (uint32_t i = 0; i < list.count; ++i)
    if (list.items[i].mark != nullptr) *list.items[i].mark = (list.items[i].value & 1) != 0 ? list.mark_overflow : list.mark_blank;
  // List and warning are emptied before anything is reported, so the next record starts afresh
  // even after the error return. The capacity is kept for reuse.
  list.count = list.current = 0;
  const uint32_t pending = list.pending;
  list.pending = 0;
  if (pending == 0) return 0;
  if (ditbl->layout.overflow_error != 0) {
    set_error(ctx, pending, "zqfchr100_devwrtmain");
    return -1;
  }
  // Reported as information: "I1", which the caller's result takes as
  // success.
  if (ditbl->layout.overflow_information != 0) set_error(ctx, (pending & 0xFFFF0000u) | kStatusInformation1);
  else if (status_of(ctx->primary.code) == kSuccess || status_of(ctx->primary.code) == 0) set_error(ctx, pending);
  return 0;
}

void overflow_free(Ditbl* ditbl) {
  OverflowList& list = ditbl->field_limits.overflow;
  if (list.handle != nullptr) {
    ExZqMemUnlock(list.handle);
    ExZqMemFree(list.handle);
  }
  // Resetting both structures makes a second call harmless and lets a later allocation start from
  // the first size.
  list = OverflowList{};
  SubstituteRecord& sub = ditbl->field_limits.substitute;
  if (sub.handle != nullptr) ExZqMemSpdel(sub.handle);
  sub = SubstituteRecord{};
}

// Provides at least size bytes and never shrinks. The old contents are not copied on growth, so
// the buffer must be filled after this call.
int32_t zqccm433_ReallocSubstitute(ZqErrCtx* ctx, Ditbl* ditbl, uint32_t size) {
  SubstituteRecord& sub = ditbl->field_limits.substitute;
  if (sub.handle != nullptr && sub.size >= size) return 0;
  uint8_t* buffer = nullptr;
  printplatform::ZqSpgetList list[] = {{&buffer, size}, {nullptr, printplatform::kSpgetListEnd}};
  uint32_t error = 0;
  const MemHandle handle = ExZqMemSpget(list, &error);
  if (handle == nullptr) {
    set_error(ctx, result_code("21", 0x001C), "ExZqMemSpget", error);
    layout_trace(ctx, __LINE__, "zqccm433_ReallocSubstitute", "ExZqMemSpget", error);
    return -1;
  }
  // The old buffer is released only once the new one exists; a failed request leaves the record as
  // it was.
  if (sub.handle != nullptr) ExZqMemSpdel(sub.handle);
  sub.handle = handle;
  sub.buffer = buffer;
  sub.size = size;
  return 0;
}

int32_t zqccm432_CreateSubstitute(ZqErrCtx* ctx, Ditbl* ditbl, uint32_t length, bool national) {
  SubstituteRecord& sub = ditbl->field_limits.substitute;
  const uint8_t* character = national ? sub.double_char : sub.single;
  const uint32_t width = national ? sub.double_length : sub.single_length;
  // A national length counts two bytes per character: length 10 gives 5 characters, and with a
  // 3-byte substitute 15 bytes are made. An odd last byte is dropped.
  const uint32_t count = national ? length / 2 : length;
  if (width == 0) return 0;
  const uint64_t bytes = static_cast<uint64_t>(count) * width;
  // The product is formed in 64 bits and limited before it is narrowed. The extra byte keeps the
  // request above zero for an empty field; it is not counted in made.
  if (bytes > UINT32_MAX / 2 || zqccm433_ReallocSubstitute(ctx, ditbl, static_cast<uint32_t>(bytes) + 1) != 0) {
    layout_trace(ctx, __LINE__, "zqccm432_CreateSubstitute", "zqccm433_ReallocSubstitute");
    return -1;
  }
  for (uint32_t i = 0; i < count; ++i) std::memcpy(sub.buffer + i * width, character, width);
  sub.made = static_cast<uint32_t>(bytes);
  return 0;
}

}  // namespace formengine
