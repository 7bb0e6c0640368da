// The print settings of a page from their sources: the printer
// information, the form, the page control record, and the merge control
// that chooses the sources at each page start.
#include <cstring>

#include "forms/engine/devices/device_dispatch.h"
#include "forms/engine/byte_order.h"
#include "forms/engine/log_entries/print_method.h"
#include "forms/engine/merge/merge_control.h"
#include "forms/engine/pages/page_control.h"
#include "forms/engine/records/control_records.h"
#include "forms/engine/result/log_glue.h"
#include "forms/engine/session/printer_keys.h"
#include "forms/platform/files/file_services.h"

namespace formengine {

// Builds the settings of one page in the device state by letting several sources overwrite each
// other in turn. Zqccm_MergeCtl runs for a pending page, turns the session's options and the
// current form into source bits, and passes them to Zqccm_ApplySettings, which applies the printer
// information, then the form, then the page control record. Many settings a source does not give
// keep their earlier value, so the order decides the result and some values carry over from the
// previous page. Settings from control writes and the merge set-up follow last.
void orientation_switch(uint8_t first, uint8_t second, uint8_t* target) {
  const int pair = first * 10 + second;
  if (pair == 45 || pair == 54 || pair == 22 || pair == 33) *target = 1;
  if (pair == 23 || pair == 32 || pair == 44 || pair == 55) *target = 0;
}

namespace {

namespace key = printerinfo_index;
using printerinfo_index::text;

constexpr uint16_t kOneSide = 256;
constexpr uint16_t kDuplexLong = 513;
constexpr uint16_t kDuplexShort = 514;

// Converts tenths of a millimetre to 1/7200 inch: 254 tenths are one inch, so 2100 gives 2100 *
// 7200 / 254 = 59527, the fraction dropped. The product is taken in 64 bits because from 298262 up
// it would not fit in 32.
int32_t tenths_mm(int32_t value) { return static_cast<int32_t>(static_cast<int64_t>(value) * 7200 / 254); }
// Both -1 and its 16-bit form 65535 mean that no value was given; zero counts as given.
bool given(int32_t value) { return value != -1 && value != 65535; }

bool sia(const Ditbl* ditbl) { return ditbl->prinf->device_type == kTypeSia; }
bool duplex_capable(const Ditbl* ditbl) { return (ditbl->prinf->features & kFeatureDuplex) != 0; }

// Picks the duplex kind when a source does not name the edge. A short-edge setting left from
// before is kept; another previous value, even one-sided, becomes long-edge. A device without the
// duplex feature gets one side whatever came before.
uint16_t capability_duplex(const Ditbl* ditbl, uint16_t previous) {
  if (!duplex_capable(ditbl)) return kOneSide;
  return previous == kDuplexShort ? kDuplexShort : kDuplexLong;
}

// Derives both switches from the word's four hex digits, the upper two for binding_switch and the
// lower two for long_edge. 0x4545 gives pair 45 twice and sets both; 0x2323 gives 23 twice and
// clears both; a pair of zeros leaves its switch as it was.
void set_orientation(PageSettings& page, uint16_t word) {
  page.orientation = word;
  orientation_switch((word >> 12) & 0xF, (word >> 8) & 0xF, &page.binding_switch);
  orientation_switch((word >> 4) & 0xF, word & 0xF, &page.long_edge);
}

// Values 1 to 14 move up by one, so 1 becomes 2 and 14 becomes 15. The result 1 is left for print
// mode 2 and for values outside 1 to 16.
uint8_t unload_of(int32_t value, uint8_t print_mode) {
  if (print_mode == 2) return 1;
  if (value >= 1 && value <= 14) return static_cast<uint8_t>(value + 1);
  if (value == 15) return 17;
  if (value == 16) return 16;
  return 1;
}

// The page control record's defaults on the SIA device.
void reset_page_control(Zelct* session, bool form_applies) {
  // The caller has checked that the record exists. Zqccm_PgctlSettings reads these bytes back: 255
  // at 26 keeps the paper size the form gave, zero at 20 and 32 leaves unload and duplex alone,
  // and the four 0xFF bytes at 40 read as -1, so the origin stays.
  uint8_t* record = session->page_control;
  std::memset(record, 0, 128);
  std::memset(record + 60, ' ', 8);
  record[18] = form_applies ? 15 : 0;
  record[26] = form_applies ? 255 : 0;
  record[34] = 2;
  std::memset(record + 40, 0xFF, 4);
  record[22] = 1;   // sheet count
}

// A font name from the device's own setting, else the common font name
// when the printer information's font switch is on.
void take_font(const Ditbl* ditbl, const char* common, int which, char* target, uint8_t bit, uint8_t& changed) {
  // When neither name is given, the target and its change bit stay untouched. The clear and the
  // limit of one byte less than the field keep a copied name zero-terminated.
  const char* own = ditbl->device.own_fonts[which];
  const char* name = own[0] != '\0' ? own : common;
  if (name == nullptr || name[0] == '\0') return;
  std::memset(target, 0, kFontNameBytes);
  std::memcpy(target, name, strnlen(name, kFontNameBytes - 1));
  changed |= bit;
}

// A name block with its change bit: set when the name is given.
template <typename Bits>
void take_block(char* target, const char* name, Bits& changed, int bit) {
  std::memset(target, 0, kSettingBlock);
  std::memcpy(target, name, strnlen(name, kSettingBlock - 1));
  if (target[0] != '\0') changed = static_cast<Bits>(changed | (Bits{1} << bit));
  else changed = static_cast<Bits>(changed & ~(Bits{1} << bit));
}

// The printer-side names of MAPINFO: papers in slots 0 to 11, another
// paper 12, sources 13 to 31, another source 32, the form kind 33.
void take_map_names(const PrintInfTbl* info, PageSettings& page) {
  for (int i = 0; i < kPaperNames; ++i) take_block(page.paper_names[i], info->map_info[i], page.paper_names_changed, i);
  for (int i = 0; i < kSourceNames; ++i)
    take_block(page.source_names[i], info->map_info[kPaperNames + 1 + i], page.source_names_changed, i);
  static constexpr int kSingles[kSingleNames] = {kPaperNames, kPaperNames + 1 + kSourceNames,
                                                 kPaperNames + 2 + kSourceNames};
  for (int i = 0; i < kSingleNames; ++i)
    take_block(page.single_names[i], info->map_info[kSingles[i]], page.single_names_changed, i);
}

// The overlay folder, suffix and first overlay of the page.
void take_overlay(const PrintInfTbl* info, const Ditbl* ditbl, PageSettings& page) {
  text(info, "OVLPDIR", page.overlay_folder, sizeof page.overlay_folder);
  text(info, "OVLPSUF", page.overlay_suffix, sizeof page.overlay_suffix);
  char name[kDevicePath] = {};
  text(info, "OVLPNAME", name, sizeof name);
  // Cleared before the test for an empty name, so that a page without an overlay does not keep the
  // previous page's.
  std::memset(page.first_overlay, 0, sizeof page.first_overlay);
  if (name[0] == '\0') return;
  if (sia(ditbl)) {
    // The SIA device names its overlay by 8 characters; byte 16 ends it.
    std::memcpy(page.first_overlay, name, strnlen(name, 8));
    page.first_overlay[16] = '\0';
    return;
  }
  if (page.overlay_folder[0] == '\0') {
    std::memcpy(page.first_overlay, name, strnlen(name, sizeof page.first_overlay - 1));
    return;
  }
  char joined[kDevicePath + kDevicePath] = {};
  ExZqFilCreatePath(page.overlay_folder, name, "", joined);
  std::memcpy(page.first_overlay, joined, strnlen(joined, sizeof page.first_overlay - 1));
}

// The form's paper settings: print format, feed, unload, paper size,
// duplex, reduction and binding.
void take_form_paper(const PageForm& form, Ditbl* ditbl) {
  PageSettings& page = ditbl->device.page;
  // The form's 0, 1 and 255 become formats 1, 2 and 3; another value keeps the format set before.
  page.print_format = form.orientation == 0 ? 1 : form.orientation == 1 ? 2 : form.orientation == 255 ? 3 : page.print_format;
  switch (form.feed) {
    case 32: page.paper_feed = 1; break;
    case 64: page.paper_feed = 2; break;
    case 96: page.paper_feed = 6; break;
    case 192: page.paper_feed = 255; break;
    case 224: page.paper_feed = 3; break;
    default: break;
  }
  if (sia(ditbl)) {
    static constexpr uint8_t kSiaUnload[] = {16, 1, 2, 4};
    if (form.unload <= 3) page.unload = kSiaUnload[form.unload];
  } else if (form.unload >= 1 && form.unload <= 3) {
    page.unload = form.unload;
  }
  if ((form.paper & 0x20) != 0) {
    page.paper_size = 255;
    page.page_width = form.paper_width;
    page.page_length = form.paper_length;
  } else {
    // Codes 3 to 6, 20 and 21 pass through, 7 becomes 33 and 8 becomes 128; other codes keep the
    // size set before. A form.paper of 0x27 never gets here: its 0x20 bit selects the form's own
    // size above.
    const uint8_t size = form.paper & 0x1F;
    if ((size >= 3 && size <= 6) || size == 20 || size == 21) page.paper_size = size;
    if (size == 7) page.paper_size = 33;
    if (size == 8) page.paper_size = 128;
  }
  switch (form.duplex) {
    case 0: page.duplex = capability_duplex(ditbl, page.duplex); break;
    case 64: page.duplex = kDuplexLong; break;
    case 128: page.duplex = kDuplexShort; break;
    default: break;   // 192 keeps the previous duplex kind
  }
  if (form.reduction != 0) page.reduction = form.reduction;
  if (form.binding == 1 || form.binding == 2) set_orientation(page, form.binding == 1 ? 0x4545 : 0x2323);
}

}  // namespace
}  // namespace formengine

using namespace formengine;

extern "C" void Zqccm_PrtInfSettings(Zelct* session, Ditbl* ditbl, uint8_t) {
  const PrintInfTbl* info = session->printer_info;
  PageSettings& page = ditbl->device.page;
  auto code = [info](int index) { return info->codes[index]; };
  const int32_t format = code(key::kPrtform);
  page.print_format = static_cast<uint8_t>(format == 6 ? (session->state == kStateOpen ? 0 : 1) : format);
  page.form_kind = session->print_mode == 1 ? 3 : static_cast<uint8_t>(code(key::kFormkind));
  page.paper_feed = static_cast<uint8_t>(code(key::kSuply));
  page.paper_size = static_cast<uint16_t>(code(key::kFormsize) == 240 ? 255 : code(key::kFormsize));
  // Width and length are taken only as a pair, both given and above zero; otherwise the page keeps
  // the dimensions it had.
  if (given(code(key::kPapersizex)) && given(code(key::kPapersizey)) && code(key::kPapersizex) > 0 &&
      code(key::kPapersizey) > 0) {
    page.page_width = static_cast<uint32_t>(tenths_mm(code(key::kPapersizex)));
    page.page_length = static_cast<uint32_t>(tenths_mm(code(key::kPapersizey)));
  }
  page.duplex = code(key::kSide) == kOneSide ? kOneSide : capability_duplex(ditbl, page.duplex);
  set_orientation(page, code(key::kBsup) == 1 ? 0x4545 : 0x2323);
  char common[kFontNameBytes] = {};
  if (code(key::kPrtfont) == 1) text(info, "FONTFACE", common, sizeof common);
  page.font_changed = 0;
  take_font(ditbl, common, 0, page.kanji_font, kFontChangedKanji, page.font_changed);
  take_font(ditbl, common, 1, page.ank_font, kFontChangedAnk, page.font_changed);
  page.offset = code(key::kOffset) == 1 ? 2 : 1;
  page.unload = unload_of(code(key::kUnload), session->print_mode);
  DeviceState& device = ditbl->device;
  const int32_t mx = code(key::kPrtmposx), my = code(key::kPrtmposy);
  const int32_t lx = code(key::kPrtposx), ly = code(key::kPrtposy);
  // The first pair wins if either of its axes is given, and a missing axis becomes 0. The second
  // pair counts in tenths of an inch, so 5 becomes 3600, and needs a nonzero axis. With neither
  // pair, -1 marks the origin as not set.
  if (given(mx) || given(my)) {
    device.origin[0][0] = given(mx) ? tenths_mm(mx) : 0;
    device.origin[0][1] = given(my) ? tenths_mm(my) : 0;
  } else if ((given(lx) && lx != 0) || (given(ly) && ly != 0)) {
    device.origin[0][0] = given(lx) ? lx * 720 : 0;
    device.origin[0][1] = given(ly) ? ly * 720 : 0;
  } else {
    device.origin[0][0] = device.origin[0][1] = -1;
  }
  page.reduction = 100;
  // The paper code is the form identification of FORMID (4 bytes).
  char paper_code[sizeof page.paper_code + 1] = {};
  text(info, "FORMID", paper_code, sizeof paper_code);
  std::memcpy(page.paper_code, paper_code, sizeof page.paper_code);
  take_overlay(info, ditbl, page);
  take_map_names(info, page);
}

extern "C" void Zqccm_FormSettings(Zelct* session, Ditbl* ditbl, uint8_t merge_flags) {
  const PageForm& form = session->pages.form;
  PageSettings& page = ditbl->device.page;
  std::memcpy(page.form_colours, form.colours, sizeof page.form_colours);
  if (form.font_name[0] != '\0') {
    std::memset(page.kanji_font, 0, sizeof page.kanji_font);
    std::memcpy(page.kanji_font, form.font_name, strnlen(form.font_name, sizeof page.kanji_font - 1));
    std::memcpy(page.ank_font, page.kanji_font, sizeof page.ank_font);
    page.font_changed = kFontChangedKanji | kFontChangedAnk;
  }
  page.page_value = form.page_value;
  if ((merge_flags & kMergeFormLeavesPaper) == 0) take_form_paper(form, ditbl);
  ZqLogEnt_PrintMethod(session, ditbl, kMethodForm);
}

extern "C" void Zqccm_PgctlSettings(Zelct* session, Ditbl* ditbl, uint8_t) {
  const uint8_t* record = session->page_control;
  if (record == nullptr) return;
  PageSettings& page = ditbl->device.page;
  const bool on_sia = sia(ditbl);
  // Only the low four bits choose the format. Codes 4 and 5 are formats 1 and 2 at 80 percent; 6
  // to 15 change nothing, and 0 counts only on the SIA device.
  const uint8_t format = record[12] & 0x0F;
  if (format >= 1 && format <= 3) page.print_format = format;
  if (format == 4 || format == 5) {
    page.print_format = format == 4 ? 1 : 2;
    page.reduction = 80;
  }
  if (format == 0 && on_sia) page.print_format = 0;
  if (const uint16_t word16 = read_le16(record + 16); word16 != 0) page.word16 = word16;
  // On the SIA device 255 means keep the current value; elsewhere it is stored like another
  // number. The uses below test for zero first, so zero keeps the value on either kind of device.
  auto keep_or = [on_sia](uint8_t value, auto current) {
    return on_sia && value == 255 ? current : static_cast<decltype(current)>(value);
  };
  if (record[18] != 0) page.paper_feed = keep_or(record[18], page.paper_feed);
  if (record[20] != 0) page.unload = keep_or(record[20], page.unload);
  if (record[26] != 0) page.paper_size = keep_or(record[26], page.paper_size);
  const uint16_t duplex = read_le16(record + 32);
  if (duplex >= 512 && duplex <= 767) {
    const uint8_t low = duplex & 0xFF;
    page.duplex = low == 1 ? kDuplexLong : low == 2 ? kDuplexShort : capability_duplex(ditbl, page.duplex);
  } else if (duplex != 0) {
    page.duplex = duplex_capable(ditbl) ? capability_duplex(ditbl, page.duplex) : kOneSide;
  }
  const uint16_t orientation = read_le16(record + 36);
  uint16_t word = page.orientation;
  // Merges digit by digit. With the page at 0x4545 and the record at 0x0023 the result is 0x4523,
  // which sets binding_switch and clears long_edge. On the SIA device zero digits replace too, so
  // the same record gives 0x0023.
  for (int shift = 0; shift < 16; shift += 4) {
    const uint16_t setting = (orientation >> shift) & 0xF;
    if (setting != 0 || on_sia) word = static_cast<uint16_t>((word & ~(0xF << shift)) | (setting << shift));
  }
  set_orientation(page, word);
  int32_t origin = 0;
  std::memcpy(&origin, record + 40, 4);
  if (origin != -1) std::memcpy(ditbl->device.origin[0], record + 44, 8);
  bool blank = true;
  for (int i = 60; i < 68; ++i) blank = blank && record[i] == ' ';
  if (!blank || on_sia) std::memcpy(page.overlay_name, record + 60, 8);
  if (const uint16_t w68 = read_le16(record + 68); w68 != 0) page.word68 = w68;
  if (const uint16_t w14 = read_le16(record + 14); w14 != 0) page.word14 = w14;
  const uint16_t side = read_le16(record + 34);
  if (on_sia || (session->print_mode == 0 && page.form_kind == 2)) page.print_side = static_cast<uint8_t>(side);
  ZqLogEnt_PrintMethod(session, ditbl, kMethodControlRecord);
}

extern "C" int32_t Zqccm_ApplySettings(ZqErrCtx*, Zelct* session, Ditbl* ditbl, uint8_t merge_flags) {
  if (merge_flags & kMergePrinterInfo) Zqccm_PrtInfSettings(session, ditbl, merge_flags);
  if (merge_flags & kMergeForm) Zqccm_FormSettings(session, ditbl, merge_flags);
  const bool on_sia = sia(ditbl);
  if (merge_flags & kMergePageControl) {
    // Without a new record for this page the SIA device gets defaults, so that the last page's
    // record is not applied again. Other devices do apply the stored record again.
    if (on_sia && session->pages.page_control_given == 0 && session->page_control != nullptr)
      reset_page_control(session, (merge_flags & kMergeForm) != 0);
    Zqccm_PgctlSettings(session, ditbl, merge_flags);
  } else if (on_sia) {
    DeviceState& device = ditbl->device;
    // With no page control on the SIA device, zero positions become -1, the value
    // Zqccm_PrtInfSettings stores for an origin that is not set.
    for (int32_t* value : {&device.origin[0][0], &device.origin[0][1], &device.origin[1][0], &device.origin[1][1],
                           &device.binding[0]})
      if (*value == 0) *value = -1;
  }
  session->pages.page_control_given = 0;
  if (on_sia) session->sia_flags = 0;
  return 0;
}

extern "C" int32_t Zqccm_MergeCtl(ZqErrCtx* ctx, Zelct* session, int32_t) {
  // Only a pending page is merged; otherwise the settings stay as they are and the call succeeds.
  if (session->page_started != 1) return 0;
  Ditbl* ditbl = session->ditbl;
  PageState& pages = session->pages;
  // Must be read before Zqccm_ApplySettings, which may overwrite the duplex kind.
  pages.saved_duplex = ditbl->device.page.duplex;
  uint8_t flags = kMergePrinterInfo;
  if (session->print_mode != 2 && session->no_form == 0 && pages.form.present != 0) {
    flags |= kMergeForm;
    if ((pages.form.flags & kFormPaperFromPrinter) != 0) flags |= kMergeFormLeavesPaper;
  }
  if (session->options & kOptionPageControl) flags |= kMergePageControl;
  if (ditbl->overlay_switch != 0) flags |= kMergeOverlays;
  // Medium mode shuts out the user colours: with both options on, only the request overrides bit
  // is set.
  if (session->options & kOptionMediumMode) flags |= kMergeRequestOverrides;
  else if (session->options & kOptionUserColours) flags |= kMergeUserOverrides;
  if (pages.app_print_table != 0) flags |= kMergeApplicationTable;
  pages.merge_flags = flags;
  if (Zqccm_ApplySettings(ctx, session, ditbl, flags) != 0) {
    ZqLogEnt_CallTrace(ctx->log, __FILE__, __LINE__, "Zqccm_MergeCtl", ctx, "Zqccm_ApplySettings", 0);
    return -1;
  }
  // The settings the control writes gave come last: they are the
  // application's own for the following pages.
  control_apply_page_settings(session);
  // The merge set-up of the page: whether its pages are recorded for a
  // merged sheet.
  if (zqcmt100_mtsetmain(ctx, ditbl, session->device_work) < 0) {
    ZqLogEnt_CallTrace(ctx->log, __FILE__, __LINE__, "Zqccm_MergeCtl", ctx, "zqcmt100_mtsetmain", 0);
    return -1;
  }
  pages.merging = ditbl->merge.active;
  return 0;
}
