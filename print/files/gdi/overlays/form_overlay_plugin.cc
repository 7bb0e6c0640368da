// The plug-in route of form overlays: the plug-in is loaded by a file's
// first overlay with the work areas it asks for, and each overlay printed is
// read anew and either drawn on the page ("G") or sent to the printer as
// printer command strings (every other letter; "F" by this system's
// printer-command plug-in).
#include <cstring>
#include <string>

#include "forms/overlay/loader/backdroploader.h"
#include "platform/os/errors/system_error.h"
#include "platform/os/errors/windows_error.h"
#include "print/files/gdi/overlays/form_overlay.h"
#include "print/files/gdi/status/gdi_status.h"
#include "print/files/gdi/write/gdi_write.h"

static_assert(sizeof(OverlayReadRequest) <= 68, "the request fits the block OPEN makes");

namespace printfiles {
namespace {

// A kind-1 area is a length word and the 65,504 bytes a plug-in may fill.
constexpr uint32_t kCommandAreaBlock = kWorkAreaSize + 2;
constexpr uint32_t kFirstPieceData = 32765;

struct OverlayPass {
  PROGRAM_CONTROL_AREA* area;
  GdiFileState* state;
  bool thread_memory;
  OverlayPluginHandle* handle;

  void* memory(uint32_t size) const { return file_memory(area, thread_memory, size); }
};

// n nodes with an area each, chained behind `*first`; false when memory ran out.
bool chain_areas(const OverlayPass& p, OverlayWorkArea** first, int32_t count, uint32_t size) {
  OverlayWorkArea** link = first;
  for (int32_t i = 0; i < count; ++i) {
    auto* node = static_cast<OverlayWorkArea*>(p.memory(sizeof(OverlayWorkArea)));
    if (node == nullptr) return false;
    *link = node;
    node->area = static_cast<uint8_t*>(p.memory(size));
    if (node->area == nullptr) return false;
    link = &node->next;
  }
  return true;
}

// The kind-1 areas: a node pointing behind each area's length word, and the
// command table listing the areas for sending.
bool command_areas(const OverlayPass& p, int32_t count) {
  auto* table = static_cast<PrinterCommandTable*>(
      p.memory(static_cast<uint32_t>(sizeof(uint32_t) + sizeof(uint8_t*) * (static_cast<uint32_t>(count) + 1))));
  if (table == nullptr) return false;
  p.state->printer_command_table = table;
  OverlayWorkArea** link = reinterpret_cast<OverlayWorkArea**>(&p.state->overlay_chain);
  for (int32_t i = 0; i < count; ++i) {
    auto* node = static_cast<OverlayWorkArea*>(p.memory(sizeof(OverlayWorkArea)));
    if (node == nullptr) return false;
    *link = node;
    link = &node->next;
    uint8_t* block = static_cast<uint8_t*>(p.memory(kCommandAreaBlock));
    if (block == nullptr) return false;
    table->areas[i] = block;
    table->count = static_cast<uint32_t>(i + 1);
    node->area = block + 2;
  }
  return true;
}

// The first overlay of a file: the letter, the handle, the plug-in and its
// work areas. Areas made before a failure stay for CLOSE.
int32_t load_plugin(OverlayPass& p) {
  GdiFileState* s = p.state;
  s->plugin_letter = printer_mode_letter(s->printer_name);
  p.handle = static_cast<OverlayPluginHandle*>(p.memory(sizeof(OverlayPluginHandle)));
  if (p.handle == nullptr) return kPrintNoMemory;
  int32_t system_error = 0;
  const char* name = s->plugin_letter == 'F' ? kCommandPluginName : kOverlayPluginName;
  if (foprintload(name, static_cast<uint8_t>(s->plugin_letter), &system_error, p.handle) != 0) {
    free_file_memory(p.area, p.thread_memory, p.handle);
    p.handle = nullptr;
    platform::os::set_last_error(static_cast<uint32_t>(system_error));
    return kPrintLoadFailed;
  }
  s->overlay_plugin = p.handle;
  int32_t commands = foprint_getwork1(1, p.handle);
  if (commands < 0) return kPrintNoMemory;
  if (commands > 0 && !command_areas(p, commands)) return kPrintNoMemory;
  int32_t scratch = foprint_getwork1(2, p.handle);
  if (scratch < 0 || !chain_areas(p, &p.handle->areaList2, scratch, kWorkAreaSize)) return kPrintNoMemory;
  int32_t states = foprint_getwork2(p.handle);
  if (states < 0 || !chain_areas(p, &p.handle->stateAreaList, states, kStateAreaSize)) return kPrintNoMemory;
  return 0;
}

// Reads the overlay file into a fresh buffer of the size it needs; a group
// is replaced by its first member. 0, 97 or 98.
int32_t read_overlay(const OverlayPass& p, OverlayReadRequest* request, std::string& file) {
  if (request->dataBuffer != nullptr) free_file_memory(p.area, p.thread_memory, request->dataBuffer);
  request->dataBuffer = nullptr;
  int32_t size = 0;
  if (fogetreadsize(file.c_str(), &size, p.handle) < 0) return kPrintOverlayFailed;
  request->dataBuffer = static_cast<uint8_t*>(p.memory(static_cast<uint32_t>(size)));
  if (request->dataBuffer == nullptr) return kPrintNoMemory;
  request->bufferSize = size;
  request->fileName = file.c_str();
  if (foreadd33(3, p.handle, request) < 0) return kPrintOverlayFailed;
  if (request->overlayKind != 2) return 0;
  char member[8] = {};
  if (fogetid(1, member, p.handle, request) < 0) return kPrintOverlayFailed;
  file = member_file_name(p.state, file, member);
  if (file.empty()) return kPrintOverlayFailed;
  request->fileName = file.c_str();
  return foreadd33(1, p.handle, request) < 0 ? kPrintOverlayFailed : 0;
}

// Where the overlay is drawn: at the printable area's corner (raised with
// the lines of a page longer than the sheet below it, sheet_shift), or,
// with OverlayPrintOffset VALID and positions counted from the paper
// corner, at the origin, less the binding shift of the page.
void set_offsets(const OverlayPass& p) {
  GdiFileState* s = p.state;
  int32_t x = 0, y = -sheet_shift(s);
  if ((s->page_state->overlay_flags & 0x20) && (s->write_flags & WRITE_ORIGIN_AT_CORNER)) {
    x = s->origin_x - s->physical_offset_x;
    y = s->origin_y - s->physical_offset_y;
    if (binding_shift_applies(s)) {
      x -= s->binding_shift_x;
      y -= s->binding_shift_y;
    }
  }
  p.handle->originX = static_cast<int16_t>(x);
  p.handle->originY = static_cast<int16_t>(y);
}

void store_length(uint8_t* at, uint32_t length) {
  uint16_t word = static_cast<uint16_t>(length);
  std::memcpy(at, &word, 2);
}

// A command answered into area 1 (its 16-bit length) and sent.
int32_t send_command(GdiFileState* s, uint32_t length) {
  store_length(first_area(s), length & 0xFFFF);
  return send_first_area(s);
}

// The kind-1 areas the conversion filled, in chain order up to the first
// empty one. A used length beyond the area is refused before anything of it
// is sent.
int32_t send_converted_areas(GdiFileState* s) {
  auto* table = static_cast<PrinterCommandTable*>(s->printer_command_table);
  auto* node = static_cast<OverlayWorkArea*>(s->overlay_chain);
  for (uint32_t i = 0; node != nullptr && i < table->count; ++i, node = node->next) {
    uint32_t used = node->usedLength;
    if (used == 0) break;
    if (used > kWorkAreaSize) {
      platform::os::set_last_error(platform::os::kErrorInsufficientBuffer);
      return kPrintSystemFailure;
    }
    uint8_t* block = table->areas[i];
    if (used <= kFirstPieceData) {
      store_length(block, used);
      if (pass_through(s, block, used + 2) <= 0) return kPrintSystemFailure;
      continue;
    }
    store_length(block, kFirstPieceData);
    if (pass_through(s, block, kFirstPieceData + 2) <= 0) return kPrintSystemFailure;
    uint32_t rest = used - kFirstPieceData;
    store_length(block + kFirstPieceData, rest);
    if (pass_through(s, block + kFirstPieceData, rest + 2) <= 0) return kPrintSystemFailure;
  }
  return 0;
}

// The printer command route: hatch patterns, resolution and the overlay
// registered in the printer (not for "L", whose overlays the printer holds),
// then the overlay call with the copy count.
int32_t send_overlay_commands(const OverlayPass& p, OverlayReadRequest* request) {
  GdiFileState* s = p.state;
  OverlayPluginHandle* h = p.handle;
  uint8_t* area1 = first_area(s);
  if (s->plugin_letter != 'L') {
    if (fosethatch(area1 + 2, static_cast<int32_t>(kWorkAreaSize), area1, h) != 0) return kPrintSystemFailure;
    if (int32_t code = send_first_area(s); code != 0) return code;
    uint32_t dpi = foprint_getdpi(h, request);
    if (dpi & 0x8000) return kPrintOverlayFailed;
    if (s->plugin_letter == 'F') h->flags |= 0x01;
    if (int32_t code = send_command(s, foprintdch(area1 + 2, static_cast<int32_t>(dpi), h)); code != 0) return code;
    h->overlayNumber = 1;
    if (int32_t code = send_command(s, foprintove1(area1 + 2, h)); code != 0) return code;
    for (auto* node = static_cast<OverlayWorkArea*>(s->overlay_chain); node != nullptr; node = node->next) {
      node->usedLength = 0;
    }
    if (s->plugin_letter == 'F') {
      h->dc = s->printer_dc;
      h->flags |= 0x01;
    }
    set_offsets(p);
    if (fovditofm(static_cast<OverlayWorkArea*>(s->overlay_chain), h, request) < 0) return kPrintSystemFailure;
    if (int32_t code = send_converted_areas(s); code != 0) return code;
    if (int32_t code = send_command(s, foprintove0(area1 + 2, h)); code != 0) return code;
  }
  h->overlayNumber = 1;
  uint8_t copies = static_cast<uint8_t>(s->devmode_work != nullptr ? s->devmode_work->copies : 1);
  return send_command(s, foprintcovcm1(area1 + 2, copies, h));
}

// The GDI route: the plug-in draws on the page with the file's options.
int32_t draw_overlay(const OverlayPass& p, OverlayReadRequest* request) {
  GdiFileState* s = p.state;
  OverlayPluginHandle* h = p.handle;
  const GdiPageState* page = s->page_state;
  h->dc = s->printer_dc;
  switch (page->overlay_color_mode) {
    case 0: h->colourMode = 0; break;
    case 1: h->colourMode = 1; break;
    case 2: h->colourMode = 2; break;
    default: h->colourMode = s->devmode_current != nullptr && s->devmode_current->color == 2 ? 1 : 2;
  }
  h->lineQuality = (page->overlay_flags & 0x80) ? 1 : 0;
  h->shapeOption = (page->overlay_flags & 0x40) ? 2 : 0;
  set_offsets(p);
  return foprintgdi(h, request) < 0 ? kPrintSystemFailure : 0;
}

}  // namespace

int32_t print_page_overlay(PROGRAM_CONTROL_AREA* area, GdiFileState* state, const char* name, int32_t) {
  if (state->page_flags & PAGE_FLAG_NO_OVERLAY_FOLDER) return 0;
  OverlayPass p{area, state, per_thread(state), static_cast<OverlayPluginHandle*>(state->overlay_plugin)};
  if (p.handle == nullptr) {
    if (int32_t code = load_plugin(p); code != 0) return code;
  }
  std::string_view overlay(name, 4);
  if (overlay == "    ") overlay = std::string_view(state->page_state->overlay_name, 4);
  if (overlay == "    ") return 0;
  std::string file = overlay_file_name(area->pcb, state, OverlayRoute::kPlugin, overlay);
  if (file.empty()) return kPrintOverlayFailed;
  auto* request = static_cast<OverlayReadRequest*>(state->overlay_request);
  if (request == nullptr) return kPrintNoMemory;
  int32_t code = read_overlay(p, request, file);
  if (code == 0 && state->plugin_letter != 'G' && state->printer_command_table != nullptr) {
    code = send_overlay_commands(p, request);
  } else if (code == 0 && state->plugin_letter == 'G') {
    code = draw_overlay(p, request);
  }
  request->fileName = nullptr;  // the name lives only for this call
  if (code != 0) return code;
  state->page_flags |= PAGE_FLAG_OVERLAY_PRINTED;
  return 0;
}

}  // namespace printfiles
