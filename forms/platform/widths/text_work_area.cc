// The text work area: the colour and alignment last set (asked of the
// device only when they change, failures remembered like successes until
// the next reset), the single-byte width table and the metric slots.
// Without an open area the colour and alignment go to the device every time
// and the slots answer 0 or null.
#include <cstring>

#include "forms/platform/widths/text_methods.h"
#include "forms/platform/widths/text_widths.h"

using namespace printplatform;

namespace {

TextWorkArea* open_area(ExZqTbl* context) { return context->text_work.work; }

bool slot_in_range(int32_t slot) { return slot >= 0 && slot < kTextMetricSlots; }

// Remembers `value` and the device's answer to it; a repeat is answered
// from memory.
template <typename Call>
uint32_t remembered_setting(uint32_t& known, uint32_t& value, uint32_t& result, uint32_t wanted, Call&& call) {
  if (known == 1 && value == wanted) return result;
  value = wanted;
  result = call();
  known = 1;
  return result;
}

}  // namespace

PRINTPLATFORM_API int32_t ExApi_StartWin32Api(ExZqTbl* context, uint32_t* error) {
  choose_text_methods(context);
  if (open_area(context) != nullptr) return 1;
  MemHandle handle = ExZqMemAlloc(sizeof(TextWorkArea), error);
  if (handle == nullptr) return 0;
  auto* area = static_cast<TextWorkArea*>(ExZqMemLock(handle, error));
  if (area == nullptr) {
    ExZqMemFree(handle);
    return 0;
  }
  context->text_work.work_handle = handle;
  context->text_work.work = area;
  return 1;
}

PRINTPLATFORM_API void ExApi_ResetWin32Api(ExZqTbl* context) {
  TextWorkArea* area = open_area(context);
  if (area == nullptr) return;
  area->color_known = area->color = area->color_result = 0;
  area->align_known = area->align = area->align_result = 0;
}

PRINTPLATFORM_API void ExApi_EndWin32Api(ExZqTbl* context) {
  if (context->text_work.work_handle == nullptr) return;
  ExZqMemUnlock(context->text_work.work_handle);
  ExZqMemFree(context->text_work.work_handle);
  context->text_work.work_handle = nullptr;
  context->text_work.work = nullptr;
}

PRINTPLATFORM_API uint32_t ExApi_SetTextAlignEx(ExZqTbl* context, void* dc, uint32_t flags, uint32_t* error) {
  TextWorkArea* area = open_area(context);
  if (area == nullptr) return ExApi_SetTextAlign(dc, flags, error);
  return remembered_setting(area->align_known, area->align, area->align_result, flags,
                            [&] { return ExApi_SetTextAlign(dc, flags, error); });
}

PRINTPLATFORM_API uint32_t ExApi_SetTextColorEx(ExZqTbl* context, void* dc, uint32_t color, uint32_t* error) {
  TextWorkArea* area = open_area(context);
  if (area == nullptr) return ExApi_SetTextColor(dc, color, error);
  return remembered_setting(area->color_known, area->color, area->color_result, color,
                            [&] { return ExApi_SetTextColor(dc, color, error); });
}

PRINTPLATFORM_API int32_t ExApi_SetTextMetricEx(ExZqTbl* context, const TextMetricA* metric, int32_t slot) {
  TextWorkArea* area = open_area(context);
  if (area == nullptr || metric == nullptr || !slot_in_range(slot)) return 0;
  std::memcpy(&area->metrics[slot], metric, sizeof(TextMetricA));
  return 1;
}

PRINTPLATFORM_API TextMetricA* ExApi_GetTextMetricEx(ExZqTbl* context, int32_t slot) {
  TextWorkArea* area = open_area(context);
  if (area == nullptr || !slot_in_range(slot)) return nullptr;
  return &area->metrics[slot];
}
