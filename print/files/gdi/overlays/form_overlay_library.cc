// The overlay print library route (PRINTMONITOR): an accepted control
// record sets or clears the printer's overlay and its scaling through the
// library's four entries, which answer non-zero for success.
#include <cstring>

#include "print/files/control/print_control_record.h"
#include "print/files/gdi/overlays/form_overlay.h"
#include "print/files/gdi/gdi_driver.h"
#include "print/files/gdi/write/gdi_write.h"

namespace printfiles {
namespace {

using SetOverlay = int32_t (*)(const char*, const char*, const int32_t*, const void*, int32_t*);
using ClearOverlay = int32_t (*)(const char*, const void*, int32_t*);
using SetScale = int32_t (*)(const char*, int32_t, const void*, int32_t*);

// kNone makes no scaling call, so whatever scaling an earlier record set stays in force; kClear is
// an explicit request to remove it.
enum class Scaling { kNone, kClear, kSet };

// The defaults describe a record that names no overlay and says nothing of scaling. Four blanks as
// the name ask for the overlay to be cleared.
struct LibraryRequest {
  std::string_view overlay = "    ";
  Scaling scaling = Scaling::kNone;
  int32_t scale_kind = 0;
  int32_t offsets[8] = {};              // x and y first; the library's 32-byte block
};

// A field of the record, or blanks where the record ends before it.
std::string_view field(std::string_view record, uint32_t offset, uint32_t length) {
  // A field the record ends inside counts as wholly blank, not as a shorter one. The literal
  // bounds `length` at 16, the longest field read here.
  if (record.size() < offset + length) return std::string_view("                ", length);
  return record.substr(offset, length);
}

// An S1 record yields a name only, so its overlay is set at offsets 0,0 and the scaling is left
// alone.
LibraryRequest read_record(std::string_view record) {
  LibraryRequest r;
  if (field(record, i1::kId, 2) == "S1") {
    r.overlay = field(record, s1::kNames, 4);
    return r;
  }
  r.overlay = field(record, i1::kFovl, 4);
  // Without mode "1" the name alone counts: form, side, width and offsets are not looked at.
  if (field(record, i1::kMode, 1) != "1") return r;
  std::string_view form = field(record, i1::kPfrm, 2);
  // Any other form, such as "XX", matches none of these tests and leaves kNone.
  if (form == "P " || form == "L ") r.scaling = Scaling::kClear;
  if (form == "PZ" || form == "LZ") r.scaling = Scaling::kSet, r.scale_kind = 4;
  if (form == "LP") r.scaling = Scaling::kSet, r.scale_kind = 1;
  std::string_view side = field(record, i1::kSide, 1);
  std::string_view width = field(record, i1::kWdth, 4);
  if ((side == "B" || side == "H" || side == "V") && width[0] != ' ' && width != "9999") {
    // The 16 digits are four numbers of four: forms "P " and "PZ" take the first pair, the others
    // the second. Each is multiplied by 5, so "0001000200030004" gives 5,10 for "PZ" and 15,20 for
    // "LP".
    uint32_t first = (form == "P " || form == "PZ") ? 0 : 8;
    std::string_view offsets = field(record, i1::kOfst, 16);
    r.offsets[0] = static_cast<int32_t>(5 * digits_to_number(4, offsets.data() + first));
    r.offsets[1] = static_cast<int32_t>(5 * digits_to_number(4, offsets.data() + first + 4));
  }
  return r;
}

}  // namespace

int32_t apply_overlay_library(PROGRAM_CONTROL_AREA* area, std::string_view record, GdiFileState* state,
                              PrinterSettings* saved) {
  GdiSharedState* shared = shared_state(area->pcb);
  if (shared == nullptr || shared->head.overlay_library == nullptr) return kPrintOverlayFailed;
  // The casts depend on the table's order: set overlay, clear overlay, set scale, clear scale.
  void** entries = shared->head.overlay_entries;
  auto set_overlay = reinterpret_cast<SetOverlay>(entries[0]);
  auto clear_overlay = reinterpret_cast<ClearOverlay>(entries[1]);
  auto set_scale = reinterpret_cast<SetScale>(entries[2]);
  auto clear_scale = reinterpret_cast<ClearOverlay>(entries[3]);
  const char* printer = state->printer_name;
  int32_t output = 0;

  LibraryRequest r = read_record(record);
  if (r.overlay != "    ") {
    std::string file = overlay_file_name(area->pcb, state, OverlayRoute::kLibrary, r.overlay);
    // An unusable name fails before the library is called. Either failure also skips the scaling
    // step and leaves the flag as it was.
    if (file.empty() || set_overlay(printer, file.c_str(), r.offsets, saved, &output) == 0) return kPrintOverlayFailed;
    state->overlay_library_flags |= OVERLAY_LIBRARY_SET;
  } else if (state->overlay_library_flags & OVERLAY_LIBRARY_SET) {
    (void)clear_overlay(printer, saved, &output);
    // The mark goes whatever the library answered, so a second blank name makes no further clear
    // call.
    state->overlay_library_flags &= static_cast<uint8_t>(~OVERLAY_LIBRARY_SET);
  }
  if (r.scaling == Scaling::kClear) {
    // Unlike the overlay, scaling is cleared without asking whether this file had set it.
    state->overlay_library_flags &= static_cast<uint8_t>(~OVERLAY_LIBRARY_SCALED);
    if (clear_scale(printer, saved, &output) == 0) return kPrintOverlayFailed;
  } else if (r.scaling == Scaling::kSet) {
    // Marked before the call, so the flag stays set even when the library refuses the scale and 97
    // is returned.
    state->overlay_library_flags |= OVERLAY_LIBRARY_SCALED;
    if (set_scale(printer, r.scale_kind, saved, &output) == 0) return kPrintOverlayFailed;
  }
  return 0;
}

}  // namespace printfiles
