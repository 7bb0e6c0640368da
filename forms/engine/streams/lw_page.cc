// Page set-up, colour table and page change of the LW printer stream.
#include <cstdlib>
#include <cstring>

#include "forms/engine/log_entries/call_timer.h"
#include "forms/engine/streams/lw_draw.h"
#include "forms/engine/streams/lw_page.h"
#include "forms/engine/session/printer_keys.h"

namespace formengine {
namespace {

constexpr int kColourTable = 32;

// The paper codes of the printer-side paper names, in their order.
constexpr uint16_t kNamedPapers[kPaperNames] = {2, 3, 4, 5, 6, 19, 20, 21, 22, 32, 33, 128};
constexpr uint8_t kOtherPaper = 0;
constexpr uint8_t kOtherSource = 1;
constexpr uint8_t kFormKindName = 2;

const char* paper_name(const PageSettings& page, uint16_t code) {
  for (int i = 0; i < kPaperNames; ++i)
    if (kNamedPapers[i] == code) return page.paper_names[i];
  return nullptr;
}

const char* source_name(const PageSettings& page, uint16_t source) {
  return source >= 1 && source <= kSourceNames ? page.source_names[source - 1] : nullptr;
}

// N-up printing (CMPCTTYPE) and the overlay's repeat count (OVLPREPEAT).
void take_printer_values(const PrintInfTbl* info, LwPageValues& v) {
  char value[16] = {};
  printerinfo_index::text(info, "CMPCTTYPE", value, sizeof value);
  v.nup = std::strcmp(value, "2E") == 0 ? 1 : std::strcmp(value, "4H") == 0 ? 2 : std::strcmp(value, "4V") == 0 ? 3 : 0;
  printerinfo_index::text(info, "OVLPREPEAT", value, sizeof value);
  const long repeat = std::strtol(value, nullptr, 10);
  v.overlay_repeat = static_cast<uint16_t>(repeat > 0 && repeat <= 999 ? repeat : 0);
}

// The printer information's scaling (PRTSCALE "Y") when the page asks for
// none: scaling without a mode at SCALEPER's percentage ("85" 85, "120"
// 120; none: fitting).
void take_printer_scaling(const PrintInfTbl* info, LwPageValues& v) {
  char value[16] = {};
  printerinfo_index::text(info, "PRTSCALE", value, sizeof value);
  if (value[0] != 'Y') return;
  printerinfo_index::text(info, "SCALEPER", value, sizeof value);
  const size_t length = std::strlen(value);
  long percent = 0;
  if (length == 2) percent = std::strtol(value, nullptr, 10);
  else if (length == 3) percent = 100 + std::strtol(value + 1, nullptr, 10);
  v.scaling = true;
  v.scale_mode = 0;
  v.percent = static_cast<uint8_t>(percent > 0 && percent <= 255 ? percent : 0);
}

}  // namespace

LwPageValues lw_page_values(const Ditbl* ditbl) {
  const PageSettings& page = ditbl->device.page;
  const DeviceState& device = ditbl->device;
  LwPageValues v;
  // COPY of the page's control records, else COPYN.
  const int32_t copies = page.copies != 0 ? page.copies : ditbl->stream.copies;
  v.copies = static_cast<uint16_t>(copies > 0xFFFF ? 0xFFFF : copies);
  v.orientation = page.print_format;
  v.paper = page.paper_size;
  v.source = page.paper_feed;
  v.duplex = page.duplex != 0 ? page.duplex : 0x100;
  v.duplex_change_pending = page.duplex_change_pending != 0;
  // The user paper of code 255, and the form's page.
  if (page.paper_size == 255) {
    v.paper_width = static_cast<int32_t>(page.page_width);
    v.paper_length = static_cast<int32_t>(page.page_length);
  }
  v.page_length = static_cast<int32_t>(page.page_length);
  v.page_width = static_cast<int32_t>(page.page_width);
  if (ditbl->session != nullptr) {
    const PageForm& form = ditbl->session->pages.form;
    if (form.present != 0 && form.paper_width != 0 && form.paper_length != 0) {
      v.page_width = static_cast<int32_t>(form.paper_width);
      v.page_length = static_cast<int32_t>(form.paper_length);
    }
  }
  v.form_kind = page.form_kind;
  v.unload = page.unload != 0 ? page.unload : 1;
  v.offset = page.offset != 0 ? page.offset : 1;
  // Binding: the switches of the orientation word for portrait and
  // landscape pages, the margin (BWID or the printer information) and the
  // origins of both orientations.
  v.bind_portrait = page.binding_switch != 0;
  v.bind_landscape = page.long_edge != 0;
  bool origin_given = false;
  for (int pair = 0; pair < 2; ++pair) {
    for (int axis = 0; axis < 2; ++axis) {
      const int32_t value = device.origin[pair][axis];
      v.origin[pair][axis] = value > 0 ? value : 0;
      origin_given = origin_given || value > 0;
    }
  }
  v.binding_margin = device.binding[0] > 0 ? device.binding[0] : origin_given ? 0 : -1;
  // Scaling as the page's SCAL left it: a percentage, or fitting (to the
  // given size, or the paper less its margins).
  const PdfSettings& scale = ditbl->pdf;
  v.scaling = (scale.adjust_flags & kPdfAdjustSize) != 0;
  if (v.scaling) {
    // Percentages above 255 are held as 255 (the factor's limit is 200
    // anyway), never wrapped into a small one.
    v.percent = static_cast<uint8_t>(scale.adjust_percent > 255 ? 255 : scale.adjust_percent);
    v.scale_mode = scale.adjust_percent != 0 ? 1 : 2;
    v.fit = scale.fit_kind == 1;
    v.fit_width = static_cast<int32_t>(scale.fit_width);
    v.fit_length = static_cast<int32_t>(scale.fit_height);
    v.separate_factors = scale.unequal_scaling != 0;
  }
  v.paper_name = paper_name(page, page.paper_size);
  v.named_paper = page.single_names[kOtherPaper];
  v.source_name = source_name(page, page.paper_feed);
  v.manual_name = source_name(page, 3);
  v.named_tray = page.single_names[kOtherSource];
  v.continuous_name = page.single_names[kFormKindName];
  v.overlay_folder = page.overlay_folder;
  // The overlay's name: the page's first overlay after its folder.
  const char* slash = std::strrchr(page.first_overlay, '/');
  v.overlay_name = slash != nullptr ? slash + 1 : page.first_overlay;
  if (ditbl->session != nullptr) {
    v.form_folder = ditbl->session->form_folder;
    v.form_name_blank = ditbl->session->current_medium[0] == '\0';
    if (const PrintInfTbl* info = ditbl->session->printer_info; info != nullptr) {
      take_printer_values(info, v);
      if (!v.scaling) take_printer_scaling(info, v);
    }
  }
  v.form_path = ditbl->form_file;
  v.old_reduction = ditbl->stream.lw_old_reduction != 0;
  v.write_size_x = ditbl->stream.lw_write_size_x != 0;
  return v;
}

}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqlwk_pgctl(ZqErrCtx* ctx, Ditbl* ditbl, Devtbl* device) {
  static const char* const kRoutine = "zqlwk_pgctl";
  uint8_t list[kLwPageList];
  if (!lw_page_items(lw_page_values(ditbl), ditbl->prinf->stream_output, list)) {
    set_error(ctx, result_code("09", 0x4DB0), kRoutine);
    return -1;
  }
  using Entry = int32_t (*)(uint32_t, const void*);
  if (lw_entry<Entry>(device, kMsetbwp)(device->library_session, list) != 0) {
    const int32_t number = lw_error_number(device);
    uint32_t code = result_code("09", 0x4DB0);
    if (number >= 8100 && number <= 8199) code = result_code("91", 0x0DB0);
    else if (number == kLwNumberBusy1 || number == kLwNumberBusy2) code = result_code("GG", 0x4DB0);
    return lw_failed(ctx, code, kMsetbwp, kRoutine, number);
  }
  return zqlwk_setclrtbl(ctx, ditbl, device);
}

extern "C" int32_t zqlwk_setclrtbl(ZqErrCtx* ctx, Ditbl* ditbl, Devtbl* device) {
  LwBlock block;
  block.u16(0).u16(kColourTable);
  for (int i = 0; i < kColourTable; ++i)
    for (int c = 0; c < 3; ++c) block.u16(ditbl->colours != nullptr ? ditbl->colours[4 * i + c] : 0);
  const uint32_t code = result_code("09", 0x4DBE);
  return lw_call(ctx, device, kMsetdtc, "zqlwk_setclrtbl", code, code, static_cast<const void*>(block.data()));
}

extern "C" int32_t zqlwk_pgset(ZqErrCtx* ctx, Ditbl* ditbl, Devtbl* device) {
  StreamSettings& s = ditbl->stream;
  const CallTimer timer;
  using Entry = int32_t (*)(uint32_t);
  const int32_t result = lw_entry<Entry>(device, kMchgpag)(device->library_session);
  if (s.lw_time_log != 0) {
    if (timer.clock_ms() > 0) s.page_change_clock_ms += static_cast<uint32_t>(timer.clock_ms());
    if (timer.wall_ms() > 0) s.page_change_wall_ms += static_cast<uint32_t>(timer.wall_ms());
  }
  if (result == 0) return 0;
  const int32_t number = lw_error_number(device);
  const bool busy = number == kLwNumberBusy1 || number == kLwNumberBusy2;
  return lw_failed(ctx, result_code(busy ? "GG" : "09", 0x4DB1), kMchgpag, "zqlwk_pgset", number);
}
