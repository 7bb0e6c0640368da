// The font enumeration callback (QTR5ENUM) and the phases of the OPEN that
// drive it: which faces the printer offers, the sizes of a chosen face, the
// special faces.

#include <array>
#include <cstring>

#include "platform/gdi/device_context.h"
#include "platform/gdi/font_catalog.h"
#include "platform/os/codepages/code_page.h"
#include "print/files/gdi/write/ansi_units.h"
#include "print/files/gdi/fonts/font_faces.h"
#include "print/files/gdi/gdi_driver.h"
#include "print/files/gdi/status/gdi_status.h"
#include "print/files/hub/name_conversion.h"

namespace printfiles {
namespace {

constexpr int kSizeListEntries = 12;
// enumerate_phase passes on only whether an answer is zero, so of these four values just kStop
// differs for the enumeration.
constexpr int32_t kGoOn = 1;
constexpr int32_t kStop = 0;
constexpr int32_t kListFull = 99;
constexpr int32_t kNoMemory = 98;

bool raster(uint32_t type) { return (type & platform::gdi::kRasterFontType) != 0; }

void discover_faces(const PrintFontRecord& f, uint32_t type, GdiFileState* s) {
  // Noted ahead of the language test below, so this flag is set whatever the language flags say.
  if (face_is(f, ansi_face(faces::kCourierNew).c_str())) s->face_flags2 |= FACE2_COURIER_NEW;
  if (s->language_flags & 0x80) return;
  if (s->face_flags & FACE_NAMES_GIVEN) {
    const char* names[] = {s->face_name1, s->face_name1_vertical, s->face_name2, s->face_name2_vertical};
    const int32_t lengths[] = {s->face_name1_length, s->face_name1_vertical_length, s->face_name2_length,
                               s->face_name2_vertical_length};
    for (int k = 0; k < 4; ++k) {
      // Comparing one character more than the length takes in the terminator, so a given name
      // "Abc" does not match a face "Abcd".
      if (lengths[k] != 0 && std::strncmp(f.face_name, names[k], static_cast<size_t>(lengths[k]) + 1) == 0) {
        s->font_sets |= typeface_bit(k + 1);
      }
    }
  }
  struct Known {
    const char* face;
    bool on_raster;
    uint8_t* field;
    uint8_t bit;
  };
  const Known known[] = {
      {faces::kPrinterMincho, true, &s->printer_faces, 0x80}, {faces::kPrinterMinchoVertical, true, &s->printer_faces, 0x40},
      {faces::kPrinterGothic, true, &s->printer_faces, 0x20}, {faces::kPrinterGothicVertical, true, &s->printer_faces, 0x10},
      {faces::kMincho, true, &s->system_faces, 0x08},         {faces::kMinchoVertical, true, &s->system_faces, 0x04},
      {faces::kMsMincho, false, &s->system_faces, 0x80},      {faces::kMsMinchoVertical, false, &s->system_faces, 0x40},
      {faces::kMsGothic, false, &s->system_faces, 0x20},      {faces::kMsGothicVertical, false, &s->system_faces, 0x10},
  };
  for (const Known& k : known) {
    // The font type must agree as well as the name: a face listed for raster fonts is not counted
    // when it is reported as another type, and the other way round.
    if (k.on_raster == raster(type) && face_is(f, ansi_face(k.face).c_str())) *k.field |= k.bit;
  }
}

// Gathers the fonts of one typeface, 1 to 4, into its list: up to twelve different heights for a
// raster face, a single record for any other. The typeface bit in face_flags ends up clear for
// raster and set otherwise.
int32_t collect_sizes(const PrintFontRecord& f, uint32_t type, GdiFileState* s, int typeface) {
  PrintFontRecord*& list = s->face_sizes[typeface - 1];
  bool thread_memory = per_thread(s);
  bool first = list == nullptr;
  if (raster(type)) {
    s->face_flags &= static_cast<uint8_t>(~typeface_bit(typeface));
    if (first) {
      list = static_cast<PrintFontRecord*>(
          file_memory(s->enum_rcb, thread_memory, kSizeListEntries * sizeof(PrintFontRecord)));
      if (list == nullptr) return kStop;
      // The font that starts a list fixes its type; a later one of another type raises
      // FACE2_TWO_TYPES and stops the enumeration, leaving the list as it was.
      s->collected_font_type = static_cast<int32_t>(type);
    } else if (s->collected_font_type != static_cast<int32_t>(type)) {
      s->face_flags2 |= FACE2_TWO_TYPES;
      return kStop;
    }
    int used = 0;
    // Height 0 marks the end of the filled entries, so the scan relies on the entries behind the
    // last one reading as zero. A height already listed is skipped, even if the font differs in
    // other respects.
    for (; used < kSizeListEntries && list[used].height != 0; ++used) {
      if (list[used].height == f.height) return kGoOn;
    }
    // Reached with a thirteenth different height; the twelve already stored stay.
    if (used == kSizeListEntries) return kListFull;
    list[used] = f;
    return kGoOn;
  }
  s->face_flags |= typeface_bit(typeface);
  if (first) {
    list = static_cast<PrintFontRecord*>(file_memory(s->enum_rcb, thread_memory, sizeof(PrintFontRecord)));
    if (list == nullptr) return kStop;
    s->collected_font_type = static_cast<int32_t>(type);
  } else if (s->collected_font_type != static_cast<int32_t>(type)) {
    s->face_flags2 |= FACE2_TWO_TYPES;
    return kStop;
  }
  // One record is enough for a face that is not raster, so the enumeration stops here.
  list[0] = f;
  return kStop;
}

PrintFontRecord to_record(const platform::gdi::EnumeratedFont& font) { return platform::gdi::log_font_of(font.description); }

}  // namespace

bool face_is(const PrintFontRecord& record, const char* ansi) {
  // The bound keeps the comparison within the record's field, even for a name that fills it
  // without a terminator.
  return std::strncmp(record.face_name, ansi, sizeof record.face_name) == 0;
}

void enumerate_phase(GdiFileState* state, RCB* rcb, int32_t phase, const char* face) {
  // The callback receives nothing but the state, so the phase and the control block must be stored
  // there before the enumeration starts.
  state->enum_phase = phase;
  state->enum_rcb = rcb;
  std::string wanted;
  if (face != nullptr) wanted = utf8_face(face);
  platform::gdi::enumerate_fonts(*state->printer_dc, face != nullptr ? &wanted : nullptr,
                                 [&](const platform::gdi::EnumeratedFont& font) {
                                   PrintFontRecord record = to_record(font);
                                   return QTR5ENUM(&record, nullptr, font.type, state) != 0;
                                 });
}

}  // namespace printfiles

// Handles one reported font according to the phase in the state: 0 notes the faces on offer, 4 to
// 16 collect sizes, 91 notes the special faces and 92 to 103 each capture one of them.
int32_t QTR5ENUM(const void* face, const void*, uint32_t font_type, void* data) {
  using namespace printfiles;
  const auto& f = *static_cast<const PrintFontRecord*>(face);
  auto* s = static_cast<GdiFileState*>(data);
  int32_t phase = s->enum_phase;
  if (phase >= 91 && phase <= 103) {
    if (!ebcdic_service_ready(s->enum_rcb->pcb)) return kStop;
    if (phase == 91) {
      for (const faces::SpecialFace& special : faces::kSpecial) {
        // Several faces share a bit, so a set bit tells that at least one face of its group was
        // reported, not that all were.
        if (face_is(f, ansi_face(special.face).c_str())) s->special_faces |= special.bit;
      }
      return kGoOn;
    }
    // Phase 91 has already returned, so the index runs from 0 for phase 92 to 11 for phase 103, in
    // the order of faces::kSpecial.
    PrintFontRecord*& captured = s->special_face_fonts[phase - 92];
    // A record kept from an earlier enumeration is filled again rather than allocated anew.
    if (captured == nullptr) {
      captured = static_cast<PrintFontRecord*>(file_memory(s->enum_rcb, per_thread(s), sizeof(PrintFontRecord)));
      if (captured == nullptr) return kNoMemory;
    }
    *captured = f;
    return kStop;
  }
  switch (phase) {
    case 0: discover_faces(f, font_type, s); return kGoOn;
    case 4:
    case 8:
    case 12:
    // Phases 4, 8, 12 and 16 become typefaces 1 to 4.
    case 16: return collect_sizes(f, font_type, s, phase / 4);
    default: return kStop;
  }
}
