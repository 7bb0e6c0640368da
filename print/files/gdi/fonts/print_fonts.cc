// The fonts of a GDI print file's runs.

#include "print/files/gdi/fonts/print_fonts.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/gdi/device_context.h"
#include "platform/gdi/font_catalog.h"
#include "print/files/gdi/fonts/font_faces.h"
#include "print/files/gdi/gdi_driver.h"
#include "print/files/gdi/status/gdi_status.h"
#include "print/files/settings/print_information.h"

namespace printfiles {
namespace {

// Keeps very wide pitches within bounds: a pitch of 20 would ask for 72000 / 20 = 3600.
constexpr int32_t kLargestPitchSize = 3000;
constexpr int32_t kFaceNameLimit = 32;
// Lower bounds of the size classes, and each class's nominal size.
constexpr int32_t kClassFloor[kSizeClasses] = {30, 45, 53, 60, 70, 90, 105, 120, 140, 180, 210, 240};
// Equal to the floors except in the first class, which stands for 35 rather than 30.
constexpr int32_t kNominal[kSizeClasses] = {35, 45, 53, 60, 70, 90, 105, 120, 140, 180, 210, 240};

int32_t ank_size(uint8_t ank_size_type) {
  // The highest bit that is on decides, so 0xC0 gives 70; with none of the four on the size is 70
  // too.
  if (ank_size_type & 0x80) return 70;
  if (ank_size_type & 0x40) return 96;
  if (ank_size_type & 0x20) return 105;
  if (ank_size_type & 0x10) return 108;
  return 70;
}

int32_t default_size(const GdiSharedState* shared) {
  uint8_t national = shared->head.settings[SHARED_NATIONAL_MODE];
  if (national & 0x80) {
    // The three bits under 0x70 are compared as one value: 0xA0 gives 90, 0x90 gives 105, and
    // other combinations such as 0x80 or 0xB0 give 120.
    if ((national & 0x70) == 0x20) return 90;
    if ((national & 0x70) == 0x10) return 105;
    return 120;
  }
  return ank_size(shared->head.settings[SHARED_ANK_SIZE]);
}

// The class of a size; -1 for sizes 1 to 29, which belong to none.
int size_class_of(int32_t size, uint8_t kind) {
  // Size 0 takes the class that starts at 120 for kind 1 and the one that starts at 70 for the
  // others.
  if (size == 0) return kind == 1 ? 7 : 4;
  if (size < 0) return kSizeClasses - 1;
  if (size < kClassFloor[0]) return -1;
  // Climbs while the next floor is not above the size: 69 stops in class 3, because class 4 starts
  // at 70.
  int c = 0;
  while (c + 1 < kSizeClasses && size >= kClassFloor[c + 1]) ++c;
  return c;
}

// Magnification 1 doubles the height, 2 the width and 3 both; other values change nothing.
// Negative heights keep their sign. keep_height holds back the height's doubling but not the
// width's.
void apply_magnification(int32_t& height, int32_t& width, uint8_t magnification, bool keep_height) {
  if ((magnification == 1 || magnification == 3) && !keep_height) height *= 2;
  if (magnification == 2 || magnification == 3) width *= 2;
}

// The base record supplies everything but the two dimensions. On failure the caller's handle is
// left untouched.
int32_t create(const PrintFontRecord& base, int32_t height, int32_t width, FontHandle* font) {
  platform::gdi::Font::Description d = font_description(base);
  d.height = height;
  d.width = width;
  FontHandle made = platform::gdi::create_font(d);
  if (made == nullptr) return kFontNotCreated;
  *font = made;
  return kFontDone;
}

// A font of the font table; kNoEntry when the table names none for the run.
enum class TableFont { kMade, kNoEntry, kFailed };
TableFont font_of_table(PROGRAM_CONTROL_AREA* area, GdiFileState* state, const CHARACTER_ATTRIBUTE_ENTRY& entry,
                        int32_t size, FontHandle* font, int32_t* result) {
  std::string_view table(state->font_table_file, static_cast<size_t>(state->font_table_file_length));
  // The limit passed leaves room for a name of more than 32 characters, so that the length test
  // below can turn it down.
  FontEntry named = read_font_entry(area->pcb, table, entry.font_number, kFaceNameLimit + 2);
  if (named.outcome == FontEntry::Outcome::kNoEntry) return TableFont::kNoEntry;
  *result = kNoUsableFont;
  if (named.outcome == FontEntry::Outcome::kFontError || named.face.size() > kFaceNameLimit) {
    return TableFont::kFailed;
  }
  std::string face = utf8_face(named.face);
  // Text turned by 90 degrees uses the "@" form of the face. The mark is added after the length
  // test and does not count toward the 32.
  if (entry.rotation == 90) face = "@" + face;
  platform::gdi::EnumeratedFont first;
  bool found = false;
  // The callback returns false to stop at the first font of the face, whose description is the
  // model for the new one.
  platform::gdi::enumerate_fonts(*state->printer_dc, &face, [&](const platform::gdi::EnumeratedFont& f) {
    first = f;
    found = true;
    return false;
  });
  if (!found) return TableFont::kFailed;
  platform::gdi::Font::Description d = first.description;
  // A raster font of the device keeps the dimensions it was listed with, so size, magnification,
  // half width and the table's style have no effect on it.
  bool device_raster = (first.type & platform::gdi::kRasterFontType) && (first.type & platform::gdi::kDeviceFontType);
  if (!device_raster) {
    int32_t height = -cell_height(size, state->dpi_y);
    int32_t width = height / 2;
    apply_magnification(height, width, entry.magnification, false);
    // Halving comes after the doubling here, so a width of -25 that is doubled and halved is -25
    // again, with nothing lost to integer division.
    if (entry.half_width == 1) width /= 2;
    d.height = height;
    d.width = width;
    // Without a style in the table the weight and slant found with the face stay; italic alone
    // sets the normal weight, 400.
    if (named.bold || named.italic) {
      d.weight = named.bold ? 700 : 400;
      d.italic = named.italic;
    }
  }
  FontHandle made = platform::gdi::create_font(d);
  if (made == nullptr) {
    *result = kFontNotCreated;
    return TableFont::kFailed;
  }
  *font = made;
  *result = kFontDone;
  return TableFont::kMade;
}

}  // namespace

int32_t cell_height(int32_t size, int32_t dpi_y) {
  // 720 is the number of tenths of a point in an inch: size 120 at 600 dots per inch gives 72000 /
  // 720 = 100. The product is taken in 64 bits so that it cannot overflow before the division.
  int64_t product = static_cast<int64_t>(size) * dpi_y;
  // MulDiv rounds halves away from zero.
  return static_cast<int32_t>((product + (product >= 0 ? 360 : -360)) / 720);
}

int32_t request_size(const GdiSharedState* shared, const CHARACTER_ATTRIBUTE_ENTRY& entry) {
  if (entry.size == -1) return default_size(shared);
  if (entry.size == 0) {
    // The pitch is in hundredths of characters per inch, so 1000 gives size 72, the 7.2 points one
    // character takes. The test for 0 above guards the division.
    if (entry.pitch != 0) return std::min<int32_t>(72000 / entry.pitch, kLargestPitchSize);
    return entry.kind == 1 ? 120 : ank_size(shared->head.settings[SHARED_ANK_SIZE]);
  }
  return entry.size;
}

int32_t font_from_set(int typeface, int32_t size, FontHandle* font, uint8_t kind, const GdiFileState* state) {
  if (!(state->font_sets & font_set_bit(typeface))) return kNoUsableFont;
  int c = size_class_of(size, kind);
  // The result is kFontDone even when no handle is written, so a caller that must notice this has
  // to clear its handle first.
  if (c >= 0) *font = state->font_sets_by_class[typeface - 1][c];
  return kFontDone;
}

int32_t font_from_size_list(const GdiFileState* state, int typeface, uint8_t kind, int32_t size,
                            uint8_t half_width, uint8_t magnification, FontHandle* font) {
  const PrintFontRecord* list = state->face_sizes[typeface - 1];
  if (list == nullptr) return kNoUsableFont;
  // A nominal size of 0, from a size in no class or from size 0 with a kind other than 1 and 2,
  // makes the wanted height 0, and a raster list then serves its first entry.
  int32_t nominal = 0;
  if (size == 0) {
    nominal = kind == 1 ? 120 : kind == 2 ? 70 : 0;
  } else {
    int c = size_class_of(size, kind);
    nominal = c >= 0 ? kNominal[c] : 0;
  }
  int32_t wanted = cell_height(nominal, state->dpi_y);
  const PrintFontRecord* chosen = &list[0];
  int32_t height = 0, width = 0;
  if (state->face_flags & typeface_bit(typeface)) {
    height = -wanted;
    width = height / 2;
  } else {
    // The last fitting entry in list order wins, which is the largest fitting one as long as the
    // heights rise: of 20, 30 and 40 with 35 wanted, 30 is taken.
    for (int i = 0; i < kSizeClasses && list[i].height != 0; ++i) {
      if (list[i].height <= wanted) chosen = &list[i];
    }
    height = chosen->height;
    width = chosen->width;
  }
  if (half_width == 1) width /= 2;
  // A half-width run keeps its height under magnification: 30 by 15 with half width and
  // magnification 3 becomes 30 by 14.
  apply_magnification(height, width, magnification, half_width == 1);
  return create(*chosen, height, width, font);
}

int32_t font_scalable_cached(uint8_t kind, RCB* rcb, const PrintFontRecord* base, int32_t size,
                             uint8_t half_width, uint8_t magnification, GdiFileState* state,
                             int orientation_class, FileControlBlock* file, FontHandle* font, bool* caller_owns) {
  if (base == nullptr) return kNoUsableFont;
  // Done before the cache is searched, so that size 0 and the size it stands for share one entry.
  if (size == 0) size = kind == 1 ? 120 : 70;
  PCB* pcb = rcb->pcb;
  GdiSharedState* shared = shared_state(pcb);
  bool cached = shared != nullptr && shared->head.settings[SHARED_OUTLINE_MAKE_TYPE] == 0xFF &&
                shared->head.font_cache != nullptr;
  // Packs the style into one number: 8 for each orientation class, 4 for full width, and the
  // magnification in the low two bits. Class 1 with half width and magnification 3 is 8 + 0 + 3 =
  // 11.
  auto style = static_cast<uint8_t>(8 * orientation_class + (half_width == 1 ? 0 : 4) + (magnification & 3));
  *caller_owns = true;
  auto* cache = cached ? static_cast<SharedFontCache*>(shared->head.font_cache) : nullptr;
  if (cached) {
    // The lock is held from the search until the new font is entered, so two threads that ask for
    // the same font cannot both add it. Each way out from here on must release it.
    LockResult taken = take_lock(pcb, LOCK_PRINT_FILES);
    if (taken.result != 0) {
      set_lock_failure(rcb, file, taken.result, taken.error, 137, 0);
      return kFontLockFailed;
    }
    for (uint32_t i = 0; i < cache->count; ++i) {
      if (cache->entries[i].size == size && cache->entries[i].style == style) {
        *font = cache->entries[i].font;
        *caller_owns = false;
        release_lock(pcb, LOCK_PRINT_FILES);
        return kFontDone;
      }
    }
  }
  int32_t height = -cell_height(size, state->dpi_y);
  int32_t width = height / 2;
  if (half_width == 1) width /= 2;
  apply_magnification(height, width, magnification, false);
  int32_t result = create(*base, height, width, font);
  if (cached) {
    // A full cache takes no more fonts: this one is the caller's for its run.
    if (result == kFontDone && cache->count < kFontCacheEntries) {
      // With the entry the cache takes over the font, and the caller must no longer delete it.
      cache->entries[cache->count++] = {static_cast<int16_t>(size), style, 0, *font};
      *caller_owns = false;
    }
    release_lock(pcb, LOCK_PRINT_FILES);
  }
  return result;
}

int32_t font_from_base(int32_t size, const GdiFileState* state, const PrintFontRecord* base, FontHandle* font,
                       uint8_t half_width, uint8_t magnification) {
  if (base == nullptr) return kNoUsableFont;
  // There is no kind to choose by here, so size 0 is 120. The font is made anew on each call and
  // does not enter the cache.
  if (size == 0) size = 120;
  int32_t height = -cell_height(size, state->dpi_y);
  int32_t width = half_width == 1 ? height / 4 : height / 2;
  apply_magnification(height, width, magnification, false);
  return create(*base, height, width, font);
}

int32_t select_print_font(FileControlBlock* file, FontHandle* font, PROGRAM_CONTROL_AREA* area,
                          GdiFileState* state, const CHARACTER_ATTRIBUTE_ENTRY& entry, bool* caller_owns) {
  int32_t size = request_size(shared_state(area->pcb), entry);
  *caller_owns = false;
  if (state->font_table_file_length != 0 && (entry.flags & 0x80)) {
    int32_t result = kFontDone;
    TableFont made = font_of_table(area, state, entry, size, font, &result);
    if (made == TableFont::kMade) *caller_owns = true;
    // Only a missing entry goes on to the typefaces; an entry that is wrong or cannot be served
    // ends the choice with its error.
    if (made != TableFont::kNoEntry) return result;
  }
  // Font numbers 3, 4 and 19 use typefaces 3 and 4, the rest 1 and 2; the even one of each pair is
  // for rotation 90. Number 4 at rotation 90 is typeface 4.
  bool second_family = entry.font_number == 3 || entry.font_number == 4 || entry.font_number == 19;
  int typeface = (second_family ? 3 : 1) + (entry.rotation == 90 ? 1 : 0);
  if (state->face_flags & typeface_bit(typeface)) {
    return font_scalable_cached(entry.kind, area->rcb, state->face_sizes[typeface - 1], size, entry.half_width,
                                entry.magnification, state, typeface - 1, file, font, caller_owns);
  }
  // The ready fonts of a set fit plain runs only. Half width or a magnification of 1 to 3 needs a
  // font made from the size list, which the caller then owns.
  if (entry.half_width != 1 && (entry.magnification < 1 || entry.magnification > 3)) {
    return font_from_set(typeface, size, font, entry.kind, state);
  }
  *caller_owns = true;
  int32_t result = font_from_size_list(state, typeface, entry.kind, size, entry.half_width, entry.magnification,
                                       font);
  if (result != kFontDone) *caller_owns = false;
  return result;
}

void char_advance_widths(GdiFileState* state, uint32_t bytes, uint32_t pitch, int unit_form) {
  GdiPageState* page = state->page_state;
  if (pitch == 0 || page == nullptr || state->advance_widths == nullptr) return;
  // A change of pitch within a line sets the flag, and from then on runs on this page state are
  // measured from column 1 while it stays set.
  if (page->next_column > 1 && pitch != page->last_pitch) page->text_flags |= 0x80;
  uint32_t start = (page->text_flags & 0x80) ? 1 : std::max<uint32_t>(page->next_column, 1);
  auto x = static_cast<uint32_t>(state->dpi_x);
  // The end of character k in device units, by way of 7200ths of an inch, each step cut down.
  // Pitch 1700 at 300 dots per inch gives 423, 847, 1270 and 1694, which are 17, 35, 52 and 70
  // pixels.
  auto position = [&](uint32_t k) -> uint32_t {
    return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<uint32_t>(
                                     static_cast<uint64_t>(k) * 720000u / pitch)) * x / 7200u);
  };
  uint32_t characters = unit_form == 2 ? bytes : bytes / 2;
  uint32_t before = position(start - 1);  // each character's start is the last one's end
  // Each advance is the difference of two positions, so rounding never adds up: the positions
  // above give 17, 18, 17, 18. advance_widths needs room for one value per byte.
  for (uint32_t i = 0; i < characters; ++i) {
    uint32_t after = position(start + i);
    uint32_t advance = after - before;
    before = after;
    if (unit_form == 2) {
      state->advance_widths[i] = advance;
    } else {
      state->advance_widths[2 * i] = advance;
      state->advance_widths[2 * i + 1] = 0;
    }
  }
  page->next_column = std::max<uint32_t>(page->next_column, 1) + characters;
  page->last_pitch = static_cast<uint16_t>(pitch);
}

int32_t report_conversion_error(PROGRAM_CONTROL_AREA* area, FileControlBlock* file, uint32_t code) {
  char text[33];
  std::snprintf(text, sizeof text, "CNVER=%X", code);
  set_extended_detail(area, file, text);
  return 0;
}

int32_t emit_blank_page(platform::gdi::DeviceContext* dc) {
  // When the page does not start, EndPage is not called.
  if (!dc->start_page() || !dc->end_page()) return -1;
  return 0;
}

}  // namespace printfiles

void QTR5PDIR(void) {}
