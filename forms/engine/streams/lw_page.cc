// Page set-up, colour table and page change of the LW printer stream.
#include <cstring>

#include "forms/engine/log_entries/call_timer.h"
#include "forms/engine/streams/lw_draw.h"
#include "forms/engine/streams/lw_page.h"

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

}  // namespace

LwPageValues lw_page_values(const Ditbl* ditbl) {
  const PageSettings& page = ditbl->device.page;
  LwPageValues v;
  v.copies = static_cast<uint16_t>(ditbl->stream.copies > 0xFFFF ? 0xFFFF : ditbl->stream.copies);
  v.orientation = page.print_format;
  v.paper = page.paper_size;
  v.source = page.paper_feed;
  v.duplex = page.duplex != 0 ? page.duplex : 0x100;
  v.page_length = static_cast<int32_t>(page.page_length);
  v.page_width = static_cast<int32_t>(page.page_width);
  v.form_kind = page.form_kind;
  v.unload = page.unload != 0 ? page.unload : 1;
  v.offset = page.offset != 0 ? page.offset : 1;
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
