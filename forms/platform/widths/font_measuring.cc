// Measuring the font selected in a device context into the current width
// bitmap (ExAPi_MdwGetCharWidth): a code is double width when its advance
// is at least twice the font's average character width. Codes 0 to 31 are
// never double width; codes the platform does not measure for the font
// count as single width (the measuring buffer is cleared first).
#include <cstring>

#include "forms/platform/widths/text_widths.h"
#include "forms/platform/widths/width_bitmap.h"

using namespace printplatform;

namespace {

constexpr uint8_t kDefaultCharSet = 1;
constexpr uint8_t kShiftJisCharSet = 128;
constexpr uint32_t kCodes = 0x10000;

struct CodeSpan {
  uint32_t first;
  uint32_t last;
};

// What Windows 98/Me measures of a Shift JIS font.
constexpr CodeSpan kLegacyJapaneseSpans[] = {
    {0x0000, 0x1FFF}, {0x2000, 0x2DFF}, {0x2E00, 0x33FF}, {0x3400, 0x9FFF}, {0xA000, 0xA4CF},
    {0xAC00, 0xD743}, {0xD800, 0xDFFF}, {0xE000, 0xF8FF}, {0xF900, 0xFFFD},
};

int32_t* measuring_buffer(ExZqTbl* context) {
  if (context->measuring_buffer == nullptr) {
    uint32_t ignored = 0;
    void* buffer = nullptr;
    ZqSpgetList list[] = {{&buffer, kCodes * 4}, {nullptr, kSpgetListEnd}};
    context->measuring_handle = ExZqMemSpget(list, &ignored);
    if (context->measuring_handle == nullptr) return nullptr;
    context->measuring_buffer = buffer;
  }
  return static_cast<int32_t*>(context->measuring_buffer);
}

int32_t take_char_set(const LogFontA* font, const TextMetricA*, uint32_t, intptr_t parameter) {
  *reinterpret_cast<uint8_t*>(parameter) = font->char_set;
  return 0;
}

// The character set of the font in the device context. A font asked for
// with DEFAULT_CHARSET has the set its installed face offers (128 for a
// face that covers Japanese), which the metrics may leave as asked.
uint8_t char_set_of(void* dc, const TextMetricA& metric) {
  if (metric.char_set != kDefaultCharSet) return metric.char_set;
  char face[32] = {};
  uint8_t offered = metric.char_set;
  uint32_t ignored = 0;
  if (ExApi_GetTextFace(dc, sizeof face, face, &ignored) > 1) {
    ExApi_EnumFontFamilies(dc, face, take_char_set, reinterpret_cast<intptr_t>(&offered), &ignored);
  }
  return offered;
}

void measure_widths(ExZqTbl* context, void* dc, uint8_t char_set, int32_t* widths) {
  uint32_t ignored = 0;
  const int32_t platform_class = ExZqEnvPlatform(nullptr, nullptr, nullptr, &ignored);
  if (platform_class == 1 && char_set == kShiftJisCharSet) {
    for (const CodeSpan& span : kLegacyJapaneseSpans) {
      ExApi_GetCharWidthEx(context, dc, span.first, span.last, widths + span.first, &ignored);
    }
  } else if (platform_class == 1) {
    ExApi_GetCharWidthEx(context, dc, 0, 255, widths, &ignored);
  } else {
    const bool all = context->width_mode != 0 || char_set == kShiftJisCharSet;
    ExApi_GetCharWidth32Ex(context, dc, 0, all ? kCodes - 1 : 255, widths, &ignored);
  }
}

}  // namespace

PRINTPLATFORM_API void ExAPi_MdwGetCharWidth(ExZqTbl* context, void* dc) {
  uint8_t* target = context->current_bitmap;
  int32_t* widths = measuring_buffer(context);
  if (widths == nullptr) return;
  TextMetricA metric{};
  uint32_t ignored = 0;
  if (ExApi_GetTextMetrics(dc, &metric, &ignored) == 0) return;
  if (metric.max_char_width <= 0 || metric.average_char_width <= 0) return;
  std::memset(widths, 0, kCodes * 4);
  measure_widths(context, dc, char_set_of(dc, metric), widths);
  const auto average = static_cast<uint32_t>(metric.average_char_width);
  std::memset(target, 0, 4);
  for (uint32_t code = 32; code < kCodes; ++code) {
    const uint32_t width = widths[code] > 0 ? static_cast<uint32_t>(widths[code]) : 0;
    set_width_bit(target, code, width / average > 1);
  }
}
