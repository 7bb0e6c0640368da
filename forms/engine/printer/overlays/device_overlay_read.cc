// The read of a page's overlay: the plug-in chosen by the printer family
// and loaded once, the work areas the plug-in asks for, the overlay file
// found along the overlay folders and checked by its trace copy, and the
// read itself, a group read as its first member.
#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "forms/engine/printer/overlays/device_overlay.h"
#include "forms/platform/files/file_services.h"

namespace formengine {
namespace {

constexpr uint32_t kNameBufferSize = 1040;
constexpr uint32_t kKind1Block = kWorkAreaSize + 2;
constexpr uint32_t kReadCodes[3] = {result_code("20", 0x02A0), result_code("21", 0x02AB), result_code("18", 0x02A0)};
constexpr uint32_t kMemberCodes[3] = {result_code("20", 0x02A1), result_code("21", 0x02AC), result_code("18", 0x02A1)};

char mode_letter(const Ditbl* ditbl) {
  const bool commands = (ditbl->prinf->printer.overlay_flags & kPrinterCommandMode) != 0;
  switch (ditbl->prinf->device_type) {
    case 1: return commands ? 'F' : 'G';
    case 5: return commands ? 'L' : 'G';
    case 8: return commands ? 'E' : 'G';
    default: return 'G';
  }
}

// Chains `count` nodes onto the areas; the kind-1 areas keep their length
// word in front.
OverlayWorkArea* chain(OverlayWorkArea* nodes, uint8_t** areas, int32_t count, uint32_t reserve) {
  for (int32_t i = 0; i < count; ++i) {
    nodes[i].area = areas[i] + reserve;
    nodes[i].usedLength = 0;
    nodes[i].next = i + 1 < count ? &nodes[i + 1] : nullptr;
  }
  return count > 0 ? nodes : nullptr;
}

int32_t memory_failed(ZqErrCtx* ctx, WinDevtbl* dev, int32_t line) {
  zqfvd_FreeOvlWork(dev);
  return overlay_failed(ctx, result_code("21", 0x02A4), "zqfvd030_ovlrd", "ExZqMemAlloc", line, 12);
}

// The areas of kinds 1 and 2 and the 4,096-byte areas the plug-in asks for.
int32_t allocate_areas(ZqErrCtx* ctx, WinDevtbl* dev) {
  OverlayDevice* ovl = dev->overlays;
  OverlayAreaSet& set = ovl->set;
  set.area_count = 0;
  const int32_t kind1 = OVERLAY_ENTRY(ovl, kFoGetWork1, foprint_getwork1)(1, &ovl->plugin);
  if (kind1 < 0)
    return overlay_failed(ctx, result_code("91", 0x12A9), "zqfvd030_ovlrd", "Foprint_getwork1", __LINE__, kind1);
  const int32_t kind2 = OVERLAY_ENTRY(ovl, kFoGetWork1, foprint_getwork1)(2, &ovl->plugin);
  if (kind2 < 0)
    return overlay_failed(ctx, result_code("91", 0x12A9), "zqfvd030_ovlrd", "Foprint_getwork1", __LINE__, kind2);
  if (kind1 != 0 && kind2 != 0) {
    set.areas = static_cast<uint8_t**>(std::calloc(static_cast<size_t>(kind1 + kind2), sizeof(uint8_t*)));
    set.kind1_nodes = static_cast<OverlayWorkArea*>(std::calloc(static_cast<size_t>(kind1), sizeof(OverlayWorkArea)));
    set.kind2_nodes = static_cast<OverlayWorkArea*>(std::calloc(static_cast<size_t>(kind2), sizeof(OverlayWorkArea)));
    if (set.areas == nullptr || set.kind1_nodes == nullptr || set.kind2_nodes == nullptr)
      return memory_failed(ctx, dev, __LINE__);
    for (int32_t i = 0; i < kind1 + kind2; ++i) {
      set.areas[i] = static_cast<uint8_t*>(std::calloc(1, kKind1Block));
      if (set.areas[i] == nullptr) return memory_failed(ctx, dev, __LINE__);
      ++set.area_count;
    }
    ovl->kind1_list = chain(set.kind1_nodes, set.areas, kind1, 2);
    ovl->plugin.areaList2 = chain(set.kind2_nodes, set.areas + kind1, kind2, 0);
  }
  const int32_t states = OVERLAY_ENTRY(ovl, kFoGetWork2, foprint_getwork2)(&ovl->plugin);
  if (states < 0) {
    zqfvd_FreeOvlWork(dev);
    return overlay_failed(ctx, result_code("91", 0x12AA), "zqfvd030_ovlrd", "Foprint_getwork2", __LINE__, states);
  }
  if (states > 0) {
    const size_t nodes = sizeof(OverlayWorkArea) * static_cast<size_t>(states);
    set.state_block = static_cast<uint8_t*>(std::calloc(1, nodes + kStateAreaSize * static_cast<size_t>(states)));
    if (set.state_block == nullptr) return memory_failed(ctx, dev, __LINE__);
    auto* list = reinterpret_cast<OverlayWorkArea*>(set.state_block);
    for (int32_t i = 0; i < states; ++i) {
      list[i].area = set.state_block + nodes + kStateAreaSize * static_cast<size_t>(i);
      list[i].next = i + 1 < states ? &list[i + 1] : nullptr;
    }
    ovl->plugin.stateAreaList = list;
  }
  return 0;
}

}  // namespace

bool escape_language(const Ditbl* ditbl) {
  const char* language = ditbl->printer.overlays.command_language;
  return strcasecmp(language, "ESC") == 0 || strcasecmp(language, "EC3") == 0 || strcasecmp(language, "EG3") == 0;
}

bool driver_form_route(const Ditbl* ditbl) { return ditbl->prinf->device_type == 9 && escape_language(ditbl); }

int32_t find_overlay_file(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const char* name, size_t limit, char* found,
                          uint32_t code, const char* routine, int32_t line) {
  // A name that would lead out of the overlay folders is not looked for.
  if (!plain_overlay_name(name, limit)) return overlay_failed(ctx, code, routine, "ZqFindFile", line, 0);
  char wanted[kNameBufferSize] = {};
  std::memcpy(wanted, name, strnlen(name, std::min<size_t>(limit, kNameBufferSize - 1)));
  uint32_t error = 0;
  if (ZqFindFile(dev->module, ditbl->device.page.overlay_folder, wanted, found, 0, &error) == 1) return 0;
  return overlay_failed(ctx, code, routine, "ZqFindFile", line, error);
}

}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqfvd030_ovlrd(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev) {
  const uint8_t mode = ditbl->device.overlay_mode;
  if (mode == kOvlPattern || mode == kOvlPatternToo || mode == kOvlResident) return 0;
  if (driver_form_route(ditbl)) {
    if ((ditbl->prinf->printer.overlay_flags & kDriverFormSet) != 0) return 0;
    if (zqfvd310_ovcso(ctx, ditbl, dev) == 0) return 0;
    overlay_trace(ctx, "zqfvd030_ovlrd", __LINE__);
    return -1;
  }
  if (zqfvd350_ovlld(ctx, dev) != 0) {
    overlay_trace(ctx, "zqfvd030_ovlrd", __LINE__);
    return -1;
  }
  OverlayDevice* ovl = dev->overlays;
  if (ovl->plugin.module == nullptr && zqfvd301_dllld(ctx, ditbl, dev, mode_letter(ditbl)) != 0) {
    overlay_trace(ctx, "zqfvd030_ovlrd", __LINE__);
    return -1;
  }
  // What an earlier read left unused goes first.
  OverlayAreaSet& set = ovl->set;
  zqfvd_FreeOvlWork(dev);
  std::free(set.read_buffer);
  set.read_buffer = nullptr;
  if (allocate_areas(ctx, dev) != 0) return -1;
  set.name_buffer = static_cast<char*>(std::calloc(1, kNameBufferSize));
  if (set.name_buffer == nullptr) return memory_failed(ctx, dev, __LINE__);
  ovl->request = OverlayReadRequest{};
  ovl->request.fileName = set.name_buffer;
  const OverlayEntry& entry = current_overlay(dev);
  std::memcpy(ctx->form_file, entry.name, strnlen(entry.name, sizeof entry.name - 1));
  ctx->form_file[strnlen(entry.name, sizeof entry.name - 1)] = '\0';
  ctx->folder = FolderSetting::kOverlays;
  if (find_overlay_file(ctx, ditbl, dev, entry.name, sizeof entry.name, set.name_buffer, result_code("91", 0x12A0),
                        "zqfvd030_ovlrd", __LINE__) != 0 ||
      check_trace_copy(ctx, set.name_buffer, kReadCodes, "zqfvd030_ovlrd", __LINE__) != 0) {
    zqfvd_FreeOvlWork(dev);
    return -1;
  }
  ovl->plugin.urlParameters = ExZqModGetVuxpara(dev->module);
  int32_t size = 0;
  const int32_t sized = OVERLAY_ENTRY(ovl, kFoGetReadSize, fogetreadsize)(set.name_buffer, &size, &ovl->plugin);
  if (sized < 0 || size <= 0) {
    zqfvd_FreeOvlWork(dev);
    return overlay_failed(ctx, result_code("91", 0x12AB), "zqfvd030_ovlrd", "Fogetreadsize", __LINE__,
                          static_cast<uint32_t>(sized < 0 ? sized : size));
  }
  ovl->request.bufferSize = size;
  set.read_buffer = static_cast<uint8_t*>(std::calloc(1, static_cast<size_t>(size)));
  if (set.read_buffer == nullptr) return memory_failed(ctx, dev, __LINE__);
  ovl->request.dataBuffer = set.read_buffer;
  const uint32_t before = ctx->primary.code;
  const int32_t read = zqfvd300_d33rd(ditbl, dev);
  if (read >= 0) return 0;
  zqfvd_FreeOvlWork(dev);
  std::free(set.read_buffer);
  set.read_buffer = nullptr;
  // A member not found or not copied keeps its own code.
  if (ctx->primary.code == before)
    set_error(ctx, result_code("91", 0x12A0), "zqfvd300_d33rd", static_cast<uint32_t>(read));
  overlay_trace(ctx, "zqfvd030_ovlrd", __LINE__);
  return -1;
}

extern "C" int32_t zqfvd300_d33rd(Ditbl* ditbl, WinDevtbl* dev) {
  OverlayDevice* ovl = dev->overlays;
  ZqErrCtx* ctx = ditbl->error_context;
  fill_page_handle(ditbl, dev, &ovl->plugin);
  int32_t result = OVERLAY_ENTRY(ovl, kFoReadD33, foreadd33)(3, &ovl->plugin, &ovl->request);
  if (result < 0) {
    if (ctx != nullptr) overlay_trace(ctx, "zqfvd300_d33rd", __LINE__);
    return result;
  }
  if (ovl->request.overlayKind != 2) return result;
  // A group prints its first member, found like an overlay of its own.
  char member[9] = {};
  const int32_t got = OVERLAY_ENTRY(ovl, kFoGetId, fogetid)(1, member, &ovl->plugin, &ovl->request);
  if (got < 0) {
    if (ctx != nullptr) overlay_trace(ctx, "zqfvd300_d33rd", __LINE__);
    return got < 0 ? got : -1;
  }
  // The member's name is blank-padded to 8 characters.
  for (int i = 7; i >= 0 && (member[i] == ' ' || member[i] == '\0'); --i) member[i] = '\0';
  if (ctx == nullptr) return -1;
  if (find_overlay_file(ctx, ditbl, dev, member, 8, ovl->set.name_buffer, result_code("91", 0x12A0), "zqfvd300_d33rd",
                        __LINE__) != 0 ||
      check_trace_copy(ctx, ovl->set.name_buffer, kMemberCodes, "zqfvd300_d33rd", __LINE__) != 0)
    return -1;
  ovl->request.fileName = ovl->set.name_buffer;
  result = OVERLAY_ENTRY(ovl, kFoReadD33, foreadd33)(3, &ovl->plugin, &ovl->request);
  if (result < 0) overlay_trace(ctx, "zqfvd300_d33rd", __LINE__);
  return result;
}
