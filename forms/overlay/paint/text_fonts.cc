// The fonts of a text element: the face from the font list or the default
// of its type, checked on the device through the face-name cache, and the
// font's size, width, angle, weight and slant from the element.
#include "forms/overlay/paint/text_fonts.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "forms/overlay/paint/text_faces.h"
#include "platform/gdi/font_catalog.h"

BACKDROP_API int32_t FontFuncGDI(const void* log_font, const void*, uint32_t, intptr_t caller) {
  if (log_font != nullptr && caller != 0) {
    std::memcpy(reinterpret_cast<void*>(caller), log_font, sizeof(platform::gdi::LogFont));
  }
  return 0;
}

namespace backdrop::paint {
namespace {

constexpr size_t kNameBytes = 32;

FaceNameCacheEntry* cache_of(uint8_t* work) {
  return reinterpret_cast<FaceNameCacheEntry*>(work + kFaceNameCacheOffset);
}

// At most capacity - 1 bytes of `from` and a terminating zero.
void copy_name(char* to, const char* from, size_t capacity) {
  size_t n = strnlen(from, capacity - 1);
  std::memmove(to, from, n);
  to[n] = '\0';
}

void take_class_bytes(gdi::LogFont& font, const uint8_t* bytes) {
  font.char_set = bytes[0];
  font.out_precision = bytes[1];
  font.clip_precision = bytes[2];
  font.quality = bytes[3];
  font.pitch_and_family = bytes[4];
}

// The entry a new face goes to: the first free one, else the least used.
FaceNameCacheEntry& entry_to_replace(FaceNameCacheEntry* cache) {
  FaceNameCacheEntry* least = &cache[0];
  for (int i = 0; i < kFaceNameCacheEntries; ++i) {
    if (cache[i].resolvedName[0] == '\0') return cache[i];
    if (cache[i].useCount < least->useCount) least = &cache[i];
  }
  return *least;
}

// The face of `requested` from the cache or the device (the default of
// the type when the device lacks it), into `font`.
void resolve_face(const gdi::DeviceContext& dc, const char* requested, const char* fallback, uint8_t* work,
                  gdi::LogFont& font) {
  FaceNameCacheEntry* cache = cache_of(work);
  for (int i = 0; i < kFaceNameCacheEntries; ++i) {
    FaceNameCacheEntry& e = cache[i];
    if (e.resolvedName[0] == '\0' || std::strcmp(e.resolvedName, requested) != 0) continue;
    ++e.useCount;
    copy_name(font.face_name, e.resolvedName, sizeof font.face_name);
    take_class_bytes(font, e.fontClassBytes);
    return;
  }
  const char* resolved = requested;
  if (!find_face(dc, requested, &font)) {
    resolved = fallback;
    find_face(dc, fallback, &font);
  }
  FaceNameCacheEntry& e = entry_to_replace(cache);
  e.useCount = 1;
  copy_name(e.resolvedName, resolved, sizeof e.resolvedName);
  copy_name(e.requestedName, requested, sizeof e.requestedName);
  const uint8_t bytes[5] = {font.char_set, font.out_precision, font.clip_precision, font.quality,
                            font.pitch_and_family};
  std::memcpy(e.fontClassBytes, bytes, sizeof bytes);
  // The face drawn is the one found, whatever the enumeration reported.
  copy_name(font.face_name, resolved, sizeof font.face_name);
}

// The logical width of one device pixel along x; 1 when it rounds to 0.
int32_t pixel_width(const gdi::DeviceContext& dc) {
  gdi::Point points[2] = {{0, 0}, {1, 1}};
  dc.to_logical(points, 2);
  int32_t width = std::abs(std::abs(points[1].x) - std::abs(points[0].x));
  return width == 0 ? 1 : width;
}

}  // namespace

bool font_list_entry(const OverlayFontList* list, uint32_t index, char* name) {
  name[0] = '\0';
  // Entries 1 to count only: an index of 0 or above the count has none.
  if (list == nullptr || index == 0 || index > list->count || list->entryLength == 0) return false;
  size_t start = size_t{index - 1} * list->entryLength;
  if (start >= sizeof list->names) return false;
  size_t length = std::min<size_t>({list->entryLength, kNameBytes - 1, sizeof list->names - start});
  size_t n = 0;
  while (n < length && list->names[start + n] != '\0') ++n;
  std::memcpy(name, list->names + start, n);
  name[n] = '\0';
  return true;
}

bool find_face(const gdi::DeviceContext& dc, const char* ansi_name, gdi::LogFont* found) {
  *found = {};
  std::string face = gdi::utf8_face(ansi_name);
  if (face.empty()) return false;
  gdi::enumerate_fonts(dc, &face, [&](const gdi::EnumeratedFont& f) {
    gdi::LogFont reported = gdi::log_font_of(f.description);
    return FontFuncGDI(&reported, nullptr, f.type, reinterpret_cast<intptr_t>(found)) != 0;
  });
  return found->face_name[0] != '\0';
}

uint32_t rounded_height(const gdi::DeviceContext& dc, uint32_t height, uint8_t direction) {
  gdi::DeviceCap cap = direction <= 1 ? gdi::DeviceCap::kPixelsPerInchY : gdi::DeviceCap::kPixelsPerInchX;
  uint64_t pixels = uint64_t{height} * static_cast<uint32_t>(dc.device_cap(cap));
  return pixels % 1440 >= 720 ? height + 1 : height;
}

int32_t escapement_of(uint8_t direction, int32_t axis_sign) {
  switch (direction) {
    case 1: return 1800;
    case 2: return axis_sign > 0 ? 900 : 2700;
    case 3: return axis_sign > 0 ? 2700 : 900;
  }
  return 0;
}

gdi::Font* CreateTextFont(gdi::DeviceContext* dc, const OverlayTextElement* element, int font_type,
                          int natural_width, const OverlayFontList* list, uint8_t* work) {
  if (dc == nullptr || element == nullptr || work == nullptr) return nullptr;
  const char* fallback = font_type == kSingleByteFont ? faces::courier_new() : faces::mincho();
  char requested[kNameBytes];
  bool listed = false;
  if (font_type == kSingleByteFont || font_type == kDoubleByteFont) {
    uint16_t index = font_type == kSingleByteFont ? element->fontIndex1 : element->fontIndex2;
    listed = font_list_entry(list, index, requested);
  }
  if (!listed) copy_name(requested, fallback, sizeof requested);
  gdi::LogFont font{};
  resolve_face(*dc, requested, fallback, work, font);

  uint32_t h = rounded_height(*dc, element->charHeight, element->direction);
  if (element->expansion == 100 && natural_width != 0) {
    font.width = 0;
  } else {
    font.width = std::max<int32_t>(static_cast<int32_t>(h * element->expansion / 100 / 2), pixel_width(*dc));
  }
  font.height = -static_cast<int32_t>(h);
  font.escapement = font.orientation = escapement_of(element->direction, 1);
  font.weight = (element->attributes & 0x2) != 0 ? 700 : 400;
  font.italic = (element->attributes & 0x4) != 0 ? 1 : 0;
  font.underline = font.strike_out = 0;
  return gdi::create_font(gdi::description_of(font));
}

}  // namespace backdrop::paint
