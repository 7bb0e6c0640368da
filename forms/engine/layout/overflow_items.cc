// The overflow items of a record: one per overflow-checked field, the
// field's mark in the record set at the record's end to "E" when it
// overflowed, and the record's first overflow warning turned into its
// result.
#include <cstring>

#include "forms/engine/layout/field_limits_calls.h"

namespace formengine {
namespace {

// A character in the output code: Shift JIS bytes as they are, UCS-2 in
// its byte order.
uint8_t put_char(uint8_t code_set, uint16_t sjis, uint16_t unicode, uint8_t* out) {
  if (!ucs2_code_set(code_set)) {
    if (sjis > 0xFF) {
      out[0] = static_cast<uint8_t>(sjis >> 8);
      out[1] = static_cast<uint8_t>(sjis);
      return 2;
    }
    out[0] = static_cast<uint8_t>(sjis);
    return 1;
  }
  const bool little = code_set == printplatform::kCodeUcs2Little;
  out[little ? 0 : 1] = static_cast<uint8_t>(unicode);
  out[little ? 1 : 0] = static_cast<uint8_t>(unicode >> 8);
  return 2;
}

}  // namespace

int32_t zqccm420_OflowInit(ZqErrCtx* ctx, Ditbl* ditbl, const OverflowChars& chars, uint8_t code_set) {
  OverflowList& list = ditbl->field_limits.overflow;
  SubstituteRecord& sub = ditbl->field_limits.substitute;
  list.mark_overflow = 'E';
  list.mark_blank = ' ';
  if (zqccm433_ReallocSubstitute(ctx, ditbl, kSubstituteFirstSize) != 0) {
    layout_trace(ctx, __LINE__, "zqccm420_OflowInit", "zqccm433_ReallocSubstitute");
    return -1;
  }
  // "#" unless the printer information names one printable character.
  uint8_t single = '#';
  if (chars.overflow_length == 1 && chars.overflow[0] >= 0x21 && chars.overflow[0] <= 0x7E) single = chars.overflow[0];
  sub.single_length = put_char(code_set, single, single, sub.single);
  // "＃" unless it names one full-width character of 2 or 3 bytes.
  const uint32_t n = chars.substitute_length;
  if ((n == 2 || n == 3) && !ucs2_code_set(code_set)) {
    uint8_t padded[8] = {};
    std::memcpy(padded, chars.substitute, n);
    const uint8_t type = ExZqStrCharType(ditbl->module, reinterpret_cast<const char*>(padded), 0, nullptr, code_set);
    if ((type >> 4) == 2 && (type & 0x0F) == n) {
      std::memcpy(sub.double_char, chars.substitute, n);
      sub.double_length = static_cast<uint8_t>(n);
    }
  } else if (n == 2 && ucs2_code_set(code_set)) {
    std::memcpy(sub.double_char, chars.substitute, 2);
    sub.double_length = 2;
  }
  if (sub.double_length == 0) sub.double_length = put_char(code_set, 0x8194, 0xFF03, sub.double_char);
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
    list = OverflowList{0, 0, 0, nullptr, nullptr, list.pending, list.substitute_kind, list.mark_overflow, list.mark_blank};
    set_error(ctx, result_code("21", 0x5011), "ExZqMemLock", error);
    layout_trace(ctx, __LINE__, "zqccm422_OflowRealloc", "ExZqMemLock", error);
    return -1;
  }
  list.capacity = capacity;
  return 0;
}

OverflowItem* zqccm425_OflowSetItem(ZqErrCtx* ctx, Ditbl* ditbl, uint8_t* data_end) {
  OverflowList& list = ditbl->field_limits.overflow;
  uint8_t* mark = nullptr;
  if (list.substitute_kind != 0 && data_end != nullptr) {
    mark = data_end - (list.substitute_kind == 3 ? 3 : 2);
    for (uint32_t i = 0; i < list.count; ++i) {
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
  if (list.pending == 0) list.pending = result_code("6D", rectangle ? 0x30B1 : 0x30B0);
}

int32_t overflow_record_end(ZqErrCtx* ctx, Ditbl* ditbl) {
  OverflowList& list = ditbl->field_limits.overflow;
  for (uint32_t i = 0; i < list.count; ++i)
    if (list.items[i].mark != nullptr) *list.items[i].mark = (list.items[i].value & 1) != 0 ? list.mark_overflow : list.mark_blank;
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
  list = OverflowList{};
  SubstituteRecord& sub = ditbl->field_limits.substitute;
  if (sub.handle != nullptr) ExZqMemSpdel(sub.handle);
  sub = SubstituteRecord{};
}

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
  const uint32_t count = national ? length / 2 : length;
  if (width == 0) return 0;
  const uint64_t bytes = static_cast<uint64_t>(count) * width;
  if (bytes > UINT32_MAX / 2 || zqccm433_ReallocSubstitute(ctx, ditbl, static_cast<uint32_t>(bytes) + 1) != 0) {
    layout_trace(ctx, __LINE__, "zqccm432_CreateSubstitute", "zqccm433_ReallocSubstitute");
    return -1;
  }
  for (uint32_t i = 0; i < count; ++i) std::memcpy(sub.buffer + i * width, character, width);
  sub.made = static_cast<uint32_t>(bytes);
  return 0;
}

}  // namespace formengine
