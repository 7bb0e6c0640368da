// The library's attributes of an area bar code: rotation, flags, sizes,
// the narrow-to-wide ratio and the error correction or mode, by symbol
// kind and the command's head.
#include <cstring>

#include "forms/engine/pdf/pdf_barcode.h"
#include "forms/engine/session/session_block.h"

namespace formengine {
namespace {

// Fills the attributes that the mode calls, the size query and the drawing call read later. Common
// flags, rotation, text and ratio come first, then one branch per group of kinds adds sizes, quiet
// zones or a mode. The kBarLibrarySizes flag set here reaches furthest: it makes pdf_bar_queried
// ask for the size and switches the non-printing quiet zones off.
constexpr int kPostalRotation = 258;         // BARCUST4DIR: kind 209 turns all four ways
// Points in one micrometre; a head value of 200 becomes about 0.567 points.
constexpr double kMicrometre = 72.0 / 25.4 / 1000;

bool in(uint8_t kind, uint8_t low, uint8_t high) { return kind >= low && kind <= high; }

int32_t code_of(const Ditbl* ditbl, int index) {
  const PrintInfTbl* info = ditbl->session != nullptr ? ditbl->session->printer_info : nullptr;
  // Without a session or printer info the option reads as 0, the same as one not set.
  return info != nullptr ? info->codes[index] : 0;
}

int32_t rotation(const Ditbl* ditbl, uint8_t kind, uint8_t direction) {
  if (in(kind, 210, 215)) return 0;
  if (kind == 209) {
    // Without the option, direction 3 turns by 90 like direction 1, and direction 2 isn't turned.
    const bool all_ways = code_of(ditbl, kPostalRotation) == 1;
    if (direction == 1 || (direction == 3 && !all_ways)) return 90;
    if (all_ways && direction == 2) return 180;
    if (all_ways && direction == 3) return 270;
    return 0;
  }
  return direction <= 3 ? direction * 90 : 0;
}

bool always_text(uint8_t kind) {
  return kind == 2 || kind == 3 || in(kind, 7, 10) || kind == 194 || kind == 195 || kind == 197 || kind == 198 ||
         in(kind, 210, 212);
}
// Kinds in neither list, such as 4 to 6 and 209, follow option bit 0, where a set bit drops the
// text.
bool never_text(uint8_t kind) { return kind == 1 || kind == 11 || in(kind, 213, 220); }

int32_t failed(ZqErrCtx* ctx, uint32_t code, uint32_t value) {
  return pdf_bar_status(ctx, code, "zqpdf073_BcdAttr", "zqpdf073_BcdAttr", value);
}

// Kinds 1 and 4 to 8: the item's own ratio, the default 3, or wide over
// narrow from BARNWRATIO.
int32_t ratio(ZqErrCtx* ctx, const uint8_t* head, double* out) {
  if (head[33] != 0) {
    *out = head[33] / 10.0;
    return 0;
  }
  const uint8_t narrow = head[31], wide = head[32];
  if (narrow == 0 && wide == 0) {
    *out = 3;
    return 0;
  }
  // Also refuses a pair with just one value given. Narrow 10 and wide 25 give 2.5.
  if (narrow < 1 || narrow > 99 || wide < 1 || wide > 99 || wide < narrow)
    return failed(ctx, result_code("9K", 0x0EF0), static_cast<uint32_t>(narrow << 8 | wide));
  *out = static_cast<double>(wide) / narrow;
  return 0;
}

}  // namespace

int32_t pdf_qr_level(uint8_t kind, uint8_t percent) {
  // Kind 218 numbers its levels differently: 5 percent gives 3 here but 0 for the other kinds, and
  // 30 percent gives 2 instead of 3.
  if (kind == 218) {
    if (percent >= 25) return 2;
    if (percent >= 15) return 1;
    return percent < 7 ? 3 : 0;
  }
  if (percent >= 30) return 3;
  if (percent >= 25) return 2;
  return percent >= 15 ? 1 : 0;
}

int32_t zqpdf073_BcdAttr(ZqErrCtx* ctx, Ditbl* ditbl, PdfDevtbl*, PdfBarSymbol* symbol) {
  const uint8_t kind = symbol->kind;
  const uint8_t* head = symbol->head;
  const uint8_t option = head[1];
  Meta2PdfBarAttr& a = symbol->attr;
  // Whatever a branch doesn't set stays 0, such as the ratio of kinds 2 and 3.
  a = Meta2PdfBarAttr{};
  a.rotation = rotation(ditbl, kind, head[2]);
  a.flags = kBarAlways;
  if (always_text(kind) || (!never_text(kind) && (option & 0x01) == 0)) a.flags |= kBarText;
  if (kind == 4 || kind == 11) a.flags |= kBarStartStop;
  if (in(kind, 210, 220) || (option & 0x02) != 0) a.flags |= kBarFlag0004;
  if ((kind == 7 || kind == 8) && (option & 0x40) == 0) a.text_size = 13;
  if ((kind == 1 || in(kind, 4, 8)) && ratio(ctx, head, &a.ratio) != 0) return -1;
  uint16_t bar_value = 0;
  // Copied bytewise, since these head offsets need not be aligned for a wider read.
  std::memcpy(&bar_value, head + 34, 2);
  uint32_t gap = 0;
  std::memcpy(&gap, head + 36, 4);
  if (kind == 11) {
    a.bar_size = head[25] * kMicrometre;
    a.gap = head[26] * kMicrometre;
    a.ratio = head[24] / 10.0;
    if ((head[27] & 0x80) == 0) a.flags |= kBarQuietZones;
    a.flags |= kBarLibrarySizes;
  } else if (kind == 209) {
    a.flags |= kBarLibrarySizes;
    a.postal_height = 9;
  } else if (in(kind, 210, 215)) {
    a.flags |= kBarLibrarySizes | kBarQuietZones;
  } else if (in(kind, 216, 218)) {
    // No kBarLibrarySizes here, so these kinds are drawn in the field's own box without a query.
    a.mode = pdf_qr_level(kind, head[20]);
  } else if (kind == 220) {
    const uint8_t mode = head[20];
    if (mode == 2 || mode == 3) a.mode = 2;
    else if (mode == 4) a.mode = 0;
    else if (mode == 5) a.mode = 1;
    else return failed(ctx, result_code("47", 0x0EF2), mode);
    a.flags |= kBarLibrarySizes | kBarQuietZones;
  } else {
    // Value 2 asks for quiet zones; 0 adds them only when a bar size is given; other values leave
    // them out.
    if (head[40] == 2 || (head[40] == 0 && bar_value != 0)) a.flags |= kBarQuietZones;
    if ((kind == 1 || kind == 4) && gap != 0) a.gap = gap / 100.0;
    const bool newer = pdf_newer_library(ditbl);
    if (((option & 0x02) != 0 && newer) || bar_value != 0) a.flags |= kBarLibrarySizes;
    // Kind 10 takes a bar size only as a reason to let the library size the symbol. For other
    // kinds the older library can't accept one, and 25 means 0.25 points.
    if (kind != 10 && bar_value != 0) {
      if (!newer) return failed(ctx, result_code("47", 0x0EF4), bar_value);
      a.bar_size = bar_value / 100.0;
    }
  }
  return 0;
}

}  // namespace formengine
