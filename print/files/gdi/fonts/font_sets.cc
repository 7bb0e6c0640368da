// The four font sets of a GDI print file at OPEN: the special faces of
// EBCDIC-type programs, the language code, the faces "@PrinterFontName"
// names, the faces the printer offers, and for each typeface the face
// chosen, its sizes and, for a face that is not scalable, one font per size
// class with the gaps filled.

#include <cstring>
#include <string>

#include "platform/gdi/objects.h"
#include "platform/os/errors/system_error.h"
#include "print/files/gdi/fonts/face_names.h"
#include "print/files/gdi/fonts/font_faces.h"
#include "print/files/gdi/gdi_driver.h"
#include "print/files/gdi/status/gdi_status.h"
#include "print/files/hub/name_conversion.h"
#include "print/files/settings/print_information.h"

namespace printfiles {
namespace {

// Upper ends of the first eleven size classes in tenths of a point, each end belonging to its
// class. size_class takes the first limit that is not below a height, so the values must stay in
// rising order; heights above the last limit go to the twelfth class.
constexpr int32_t kSizeClassLimits[kSizeClasses - 1] = {44, 52, 59, 65, 89, 104, 110, 139, 179, 209, 239};
constexpr int32_t kLanguageNumber = 8;

// A name and its "@" form into their 36-character fields. A name longer than
// 35 characters is cut there, so that the "@" form fits its field too.
void keep_face_name(const std::string& name, char (&plain)[kFaceNameField], int32_t& plain_length,
                    char (&vertical)[kFaceNameField], int32_t& vertical_length) {
  size_t length = std::min<size_t>(name.size(), kFaceNameField - 1);
  std::memset(plain, 0, kFaceNameField);
  std::memset(vertical, 0, kFaceNameField);
  std::memcpy(plain, name.data(), length);
  plain_length = static_cast<int32_t>(length);
  // An empty name leaves both lengths 0, and choose_face then passes over it instead of asking for
  // a face called "@".
  if (length == 0) {
    vertical_length = 0;
    return;
  }
  vertical[0] = '@';
  std::memcpy(vertical + 1, name.data(), length);
  // The "@" takes one place, so a name of 35 characters keeps 34 of them here: the copy above
  // fills bytes 1 to 35, and the zero below then replaces the last one.
  vertical_length = static_cast<int32_t>(std::min<size_t>(length + 1, kFaceNameField - 1));
  vertical[kFaceNameField - 1] = '\0';
}

int32_t configured_faces(PCB* pcb, GdiFileState* s) {
  SettingValue value = read_print_setting(pcb, {}, PrintSetting{"", "@PrinterFontName", ""}, 128);
  if (value.source == SettingSource::kDefault) {
    // With the flag off, choose_face does not look at the name fields, whatever they hold.
    s->face_flags &= static_cast<uint8_t>(~FACE_NAMES_GIVEN);
    return kSetupDone;
  }
  std::string first, second;
  if (value.cut || !split_face_names(value.text, first, second)) {
    // A damaged value names no face the printer could have.
    std::snprintf(s->missing_face, sizeof s->missing_face, "%.35s", value.text.c_str());
    platform::os::set_last_error(87);
    return kSetupSystemFailure;
  }
  // The flag goes on even when one or both names are empty; the lengths decide for each typeface.
  s->face_flags |= FACE_NAMES_GIVEN;
  keep_face_name(first, s->face_name1, s->face_name1_length, s->face_name1_vertical, s->face_name1_vertical_length);
  keep_face_name(second, s->face_name2, s->face_name2_length, s->face_name2_vertical, s->face_name2_vertical_length);
  return kSetupDone;
}

// The face of typeface k (1 to 4), in the ANSI code page; empty for none.
std::string choose_face(const GdiFileState* s, int k) {
  const char* configured[] = {s->face_name1, s->face_name1_vertical, s->face_name2, s->face_name2_vertical};
  const int32_t lengths[] = {s->face_name1_length, s->face_name1_vertical_length, s->face_name2_length,
                             s->face_name2_vertical_length};
  // The typeface's bit in font_sets must be on as well as the name being given. Otherwise the
  // choice falls through to the faces below, for this typeface alone.
  if ((s->face_flags & FACE_NAMES_GIVEN) && (s->font_sets & typeface_bit(k)) && lengths[k - 1] != 0) {
    return configured[k - 1];
  }
  // This language flag leaves no other fallback: the typeface gets Courier New, without an "@"
  // form for 2 and 4, or no face.
  if (s->language_flags & 0x80) return (s->face_flags2 & FACE2_COURIER_NEW) ? ansi_face(faces::kCourierNew) : "";
  struct Choice {
    const char* face;
    uint8_t field;  // 0 system_faces, 1 printer_faces
    uint8_t bit;
  };
  // Row k - 1 lists typeface k's faces in order of preference, and the first whose bit is on wins.
  // Mincho looks to the system faces before the printer's, Gothic to the printer's first: with
  // both Gothic bits 0x20 on, typeface 3 takes the printer's face.
  static const Choice choices[4][3] = {
      {{faces::kMincho, 0, 0x08}, {faces::kMsMincho, 0, 0x80}, {faces::kPrinterMincho, 1, 0x80}},
      {{faces::kMinchoVertical, 0, 0x04}, {faces::kMsMinchoVertical, 0, 0x40}, {faces::kPrinterMinchoVertical, 1, 0x40}},
      {{faces::kPrinterGothic, 1, 0x20}, {faces::kMsGothic, 0, 0x20}, {nullptr, 0, 0}},
      {{faces::kPrinterGothicVertical, 1, 0x10}, {faces::kMsGothicVertical, 0, 0x10}, {nullptr, 0, 0}},
  };
  for (const Choice& c : choices[k - 1]) {
    if (c.face == nullptr) break;
    uint8_t found = c.field == 0 ? s->system_faces : s->printer_faces;
    if (found & c.bit) return ansi_face(c.face);
  }
  return "";
}

int size_class(int32_t height, int32_t dpi_y) {
  for (int c = 0; c < kSizeClasses - 1; ++c) {
    // Tenths of a point become pixels with halves rounded up: at 600 dots per inch 44 gives 26760
    // / 720 = 37 and 52 gives 43, so a height of 40 is in class 1, counted from 0.
    auto limit = static_cast<int16_t>((static_cast<int64_t>(kSizeClassLimits[c]) * dpi_y + 360) / 720);
    if (height <= limit) return c;
  }
  return kSizeClasses - 1;
}

// One font per size class of a raster face, then the gaps filled.
int32_t build_font_set(GdiFileState* s, int k) {
  FontHandle (&set)[kSizeClasses] = s->font_sets_by_class[k - 1];
  const PrintFontRecord* list = s->face_sizes[k - 1];
  for (int i = 0; i < kSizeClasses && list[i].height != 0; ++i) {
    int c = size_class(list[i].height, s->dpi_y);
    FontHandle font = platform::gdi::create_font(font_description(list[i]));
    if (font == nullptr) {
      platform::os::set_last_error(8);
      return kSetupSystemFailure;
    }
    // Two sizes can share a class; the later one stays and the earlier font is deleted, as no
    // other slot holds it yet. This holds only before the gaps are filled, so the function must
    // not run again on a filled set.
    if (set[c] != nullptr) platform::gdi::delete_object(set[c]);
    set[c] = font;
    // The last class has no upper end, and the first size that reaches it ends the list.
    if (c == kSizeClasses - 1) break;
  }
  // Sizes in classes 1 and 7 give slots 2 to 6 the font of 1 and slots 8 to 11 the font of 7; slot
  // 0 is left for the second loop, which gives it the first font. Slots then share handles, so
  // each distinct font may be deleted only once.
  FontHandle carried = nullptr;
  FontHandle first = nullptr;
  for (FontHandle& slot : set) {
    if (slot != nullptr) {
      carried = slot;
      if (first == nullptr) first = slot;
    } else {
      slot = carried;
    }
  }
  for (FontHandle& slot : set) {
    if (slot != nullptr) break;
    slot = first;
  }
  return kSetupDone;
}

}  // namespace

int32_t prepare_font_sets(PROGRAM_CONTROL_AREA* area, GdiFileState* s) {
  PCB* pcb = area->pcb;
  RCB* rcb = area->rcb;
  uint8_t code_set = area->code_set & 0x1F;
  if (ebcdic_service_ready(pcb) && (code_set == CODE_SET_MAKER || code_set == CODE_SET_MAKER_LATIN)) {
    enumerate_phase(s, rcb, 91, nullptr);
    for (int i = 0; i < kSpecialFaces; ++i) {
      if (!(s->special_faces & faces::kSpecial[i].bit)) continue;
      enumerate_phase(s, rcb, 92 + i, ansi_face(faces::kSpecial[i].face).c_str());
      if (s->special_face_fonts[i] == nullptr) return kSetupNoMemory;
    }
  }
  // The language routine is optional. Without it, or when it does not return 1, the flags stay as
  // they are. They have to be settled before choose_face reads them.
  if (pcb->vector.QTR0LCSG != nullptr) {
    LANGUAGE_REQUEST request{};
    if (pcb->vector.QTR0LCSG(pcb, kLanguageNumber, &request) == 1) {
      switch (request.value) {
        case 1: s->language_flags |= 0x80; break;
        case 3: s->language_flags |= 0x40; break;
        case 4: s->language_flags |= 0x20; break;
        case 5: s->language_flags |= 0x10; break;
        case 6: s->language_flags |= 0x08; break;
        default: break;
      }
    }
  }
  int32_t code = configured_faces(pcb, s);
  if (code != kSetupDone) return code;
  enumerate_phase(s, rcb, 0, nullptr);
  for (int k = 1; k <= 4; ++k) {
    std::string face = choose_face(s, k);
    if (face.empty()) {
      // A typeface without a face does not fail the OPEN; font_from_set answers kNoUsableFont for
      // it later.
      s->font_sets &= static_cast<uint8_t>(~font_set_bit(k));
      continue;
    }
    s->font_sets |= font_set_bit(k);
    enumerate_phase(s, rcb, 4 * k, face.c_str());
    PrintFontRecord* list = s->face_sizes[k - 1];
    if (list == nullptr || list[0].height == 0) return kSetupNoMemory;
    if (s->face_flags2 & FACE2_TWO_TYPES) {
      std::snprintf(s->missing_face, sizeof s->missing_face, "%s", face.c_str());
      return kSetupUnusableFace;
    }
    // Scalable fonts are made from this first record, so its style is settled here; later records
    // keep theirs.
    list[0].italic = 0;
    if (s->language_flags & 0x80) list[0].weight = 400;
    // A scalable face gets its fonts run by run, so its class slots stay unfilled although its set
    // bit is on. select_print_font therefore tests for a scalable face before it turns to a set.
    if (s->face_flags & typeface_bit(k)) continue;
    code = build_font_set(s, k);
    if (code != kSetupDone) return code;
  }
  return kSetupDone;
}

}  // namespace printfiles
