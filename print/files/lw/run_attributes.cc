// The attributes of one run of an LW stream's line (stream_run_attributes):
// its faces (the file's two faces, or a font of the font table), size and
// pitch from the character attribute entry, its character form, half width
// and vertical writing, and its text staged for the library with the width
// it advances the line by. Units: sizes in tenths of a point, pitches in
// hundredths of characters per inch, widths in twips (a character of pitch
// p is 144000 / p twips wide).

#include <algorithm>
#include <cstring>

#include "print/files/lw/print_stream.h"
#include "print/files/settings/print_information.h"

namespace printfiles::lw {
namespace {

constexpr uint32_t kTwipsPitch = 144000;
constexpr int32_t kSizePitch = 72000;
constexpr uint16_t kDefaultPitch = 1000;
constexpr int32_t kTableFaceRoom = 36;
constexpr uint8_t kFontTableFlag = 0x80;
constexpr uint8_t kNationalKind = 1;
constexpr uint8_t kHalvingPitchBit = 0x40;
constexpr uint8_t kDoublingPitchBit = 0x80;

// The character form code of a magnification 0 to 3.
constexpr uint16_t kCharacterForms[4] = {1, 6, 5, 2};
// What the half width h and magnification m do to a pitch derived from
// the size (layout bit 0x40): 0, 3, 6 double it, 2, 5, 8 halve it.
constexpr uint8_t kPitchRule[4][4] = {{4, 7, 5, 8}, {3, 6, 4, 7}, {0, 3, 1, 4}, {0, 3, 1, 4}};

struct Faces {
  const char* single_byte;
  const char* double_byte;
  bool bold = false;
  bool italic = false;
};

// 0 or kStreamFont.
int32_t choose_faces(RunContext* run, const TextPrintArea* fwa, Faces* faces) {
  const CHARACTER_ATTRIBUTE_ENTRY& e = run->attributes;
  const char* first = fwa->stream.first_face;
  const char* second = fwa->stream.second_face;
  auto both = [&](const char* face) { faces->single_byte = faces->double_byte = face; };
  if (e.font_number == -1) {
    if (e.size == -1) {
      both((fwa->national_mode & NATIONAL_MODE_ON) ? first : second);
    } else {
      faces->single_byte = second;
      faces->double_byte = first;
    }
    return 0;
  }
  if (!(e.flags & kFontTableFlag)) {
    switch (e.font_number) {
      case 3: case 4: case 5: case 19: both(second); break;
      default: both(first);
    }
    return 0;
  }
  both(first);
  if (fwa->font_table_length == 0) return 0;
  std::string_view table(fwa->font_table, std::min<uint32_t>(fwa->font_table_length, kFontTableBytes));
  FontEntry entry = read_font_entry(run->area->pcb, table, e.font_number, kTableFaceRoom);
  if (entry.outcome == FontEntry::Outcome::kFontError) return kStreamFont;
  if (entry.outcome == FontEntry::Outcome::kNoEntry) return 0;
  std::memset(run->table_face, 0, sizeof run->table_face);
  std::memcpy(run->table_face, entry.face.data(), std::min(entry.face.size(), sizeof run->table_face - 1));
  both(run->table_face);
  faces->bold = entry.bold;
  faces->italic = entry.italic;
  return 0;
}

struct SizeAndPitch {
  int32_t size;
  uint32_t pitch;
};

SizeAndPitch size_and_pitch(const CHARACTER_ATTRIBUTE_ENTRY& e, uint8_t national_mode) {
  if (e.size == 0 && e.pitch == 0) return e.kind == kNationalKind ? SizeAndPitch{120, 600} : SizeAndPitch{72, 1000};
  if (e.size == -1 && e.pitch == 0) {
    if (!(national_mode & NATIONAL_MODE_ON)) return {72, 1000};
    if (national_mode & NATIONAL_MODE_1) return {120, 500};
    if (national_mode & NATIONAL_MODE_2) return {90, 800};
    if (national_mode & NATIONAL_MODE_PC) return {105, 500};
    return {120, 600};
  }
  if (e.size == 0) return {std::min(kSizePitch / e.pitch, 3000), e.pitch};
  if (e.pitch == 0) return {e.size, static_cast<uint32_t>(std::max(kSizePitch / e.size, 1))};
  return {e.size, e.pitch};
}

// The pitch as the description's layout bits adjust it.
uint32_t adjusted_pitch(uint32_t pitch, const CHARACTER_ATTRIBUTE_ENTRY& e, uint8_t half_width, uint8_t magnification,
                        uint8_t layout) {
  if ((layout & kHalvingPitchBit) && e.pitch == 0) {
    switch (kPitchRule[half_width][magnification]) {
      case 0: case 3: case 6: pitch *= 2; break;
      case 2: case 5: case 8: pitch /= 2; break;
      default: break;
    }
    if (half_width >= 2) pitch *= 2;
  }
  if (layout & kDoublingPitchBit) {
    if (half_width >= 2) pitch *= 2;
    if (e.rotation == 90 && half_width == 1) pitch *= 2;
  }
  // A pitch halved to nothing would divide by zero: the default stands in.
  return pitch != 0 ? pitch : kDefaultPitch;
}

// The run's text into the staging area: 0 or kStreamConversion. `characters`
// receives what the run advances by, `bytes` what it staged.
int32_t stage_text(RunContext* run, TextPrintArea* fwa, uint32_t* characters, uint32_t* bytes) {
  uint32_t n = static_cast<uint32_t>(run->run_end - run->print_mark);
  uint32_t room = run->staging_capacity - run->staged;
  uint8_t* target = run->staging + run->staged;
  bool unicode = (fwa->header.code_set & 0x1F) == CODE_SET_UNICODE;
  bool national = run->attributes.kind == kNationalKind;
  if (unicode && !national) {
    PCB* pcb = run->area->pcb;
    auto units = static_cast<int32_t>(room / 2);
    int32_t code = pcb->vector.QTR0MBWC(pcb, reinterpret_cast<const char*>(run->print_mark), static_cast<int32_t>(n),
                                        reinterpret_cast<char16_t*>(target), &units);
    if (code != 0) {
      fwa->status_value = static_cast<uint32_t>(code);
      return kStreamConversion;
    }
    *characters = static_cast<uint32_t>(units);
    *bytes = 2 * static_cast<uint32_t>(units);
    return 0;
  }
  n = std::min(n, room);
  std::memcpy(target, run->print_mark, n);
  if (unicode && (fwa->header.national_flags & 0x20)) {
    for (uint32_t i = 0; i + 1 < n; i += 2) std::swap(target[i], target[i + 1]);
  }
  *characters = national ? n / 2 : n;
  *bytes = n;
  return 0;
}

}  // namespace

int32_t stream_run_attributes(RunContext* run, const PrintFileExtension* extension, int32_t* column_x,
                              int32_t* advance, FileControlBlock* file) {
  TextPrintArea* fwa = text_area_of(file);
  TextAttributeList* list = run->attribute_list;
  const CHARACTER_ATTRIBUTE_ENTRY& e = run->attributes;
  list->tag_8008 = 0x8008;
  *column_x = 0;
  if (run->pending_column != 0) {
    // A column counted in a pitch of 0 is counted in the default pitch.
    uint32_t pitch = run->pending_pitch != 0 ? run->pending_pitch : kDefaultPitch;
    *column_x = static_cast<int32_t>((kTwipsPitch / pitch) * (run->pending_column - 1u));
    run->pending_column = run->pending_pitch = 0;
  }
  // Half widths and magnifications beyond the defined ones count as none.
  uint8_t half_width = e.half_width <= 3 ? e.half_width : 0;
  uint8_t magnification = e.magnification <= 3 ? e.magnification : 0;
  list->half_width_tag = half_width == 0 ? 0x8004 : 4;
  list->half_width = half_width;

  Faces faces{};
  if (choose_faces(run, fwa, &faces) != 0) return kStreamFont;
  list->single_byte_face = faces.single_byte;
  list->double_byte_face = faces.double_byte;
  list->bold = faces.bold ? 1 : 0;
  list->italic = faces.italic ? 1 : 0;

  SizeAndPitch sp = size_and_pitch(e, fwa->national_mode);
  uint32_t pitch = adjusted_pitch(sp.pitch, e, half_width, magnification, extension->layout_flags);
  list->size = static_cast<uint16_t>(sp.size);
  list->form = kCharacterForms[magnification];
  list->pitch = static_cast<uint16_t>(pitch);
  list->vertical = e.rotation == 90 ? 1 : 0;

  uint32_t characters = 0, bytes = 0;
  if (int32_t result = stage_text(run, fwa, &characters, &bytes); result != 0) return result;
  *advance = static_cast<int32_t>((kTwipsPitch / pitch) * characters);
  run->print_mark = run->run_end;
  run->staged += bytes;
  return 0;
}

}  // namespace printfiles::lw
