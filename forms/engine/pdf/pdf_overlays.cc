// The overlay table of the PDF device (registered overlay files with
// their numbers and sizes, made with room for 50 and grown by 50), the
// registration before a page starts, the placement on the started page
// and background patterns drawn as images.
#include "forms/engine/pdf/pdf_overlays.h"

#include <cstdio>
#include <cstring>

#include "forms/engine/log_entries/log_folder.h"
#include "forms/engine/pdf/pdf_media.h"
#include "forms/engine/result/log_glue.h"
#include "forms/platform/files/file_services.h"

namespace formengine {
namespace {

constexpr uint16_t kOverlaySupport = 0x0001;    // capability word 1
constexpr uint32_t kOverlayFetch = 40;
constexpr int32_t kPatternSide = 162000;
constexpr uint32_t kPatternFlags = 4;

const char* extension_of(const char* file) {
  const char* slash = std::strrchr(file, '/');
  const char* dot = std::strrchr(file, '.');
  return dot != nullptr && (slash == nullptr || dot > slash) ? dot + 1 : "";
}

bool image_file(const char* file) { return pdf_image_kind_of(extension_of(file)) >= 0; }

PdfOverlayEntry* entries(PdfDevtbl* device) {
  if (device->overlays == nullptr) return nullptr;
  uint32_t error = 0;
  return static_cast<PdfOverlayEntry*>(ExZqMemLock(device->overlays, &error));
}

void failure(ZqErrCtx* ctx, uint32_t code, int line, const char* routine, const char* callee, uint32_t value = 0) {
  stream_failure(ctx, code, __FILE__, line, routine, callee, value);
}

// A local copy of a file of the overlay folder (or a URL): false after
// its failure.
bool fetch(ZqErrCtx* ctx, Ditbl* ditbl, const char* file, const char* prefix, char* local, bool* downloaded,
           uint32_t detail, const char* routine) {
  char found[kZqPathBuffer] = {};
  uint32_t error = 0;
  const char* folder = ditbl->device.page.overlay_folder;
  const char* const folders[] = {folder, nullptr};
  if (ZqGetLocalFile(ditbl->module, folder[0] != '\0' ? folders : nullptr, file, nullptr, found, nullptr, prefix, local,
                     kOverlayFetch, &error) != 0) {
    failure(ctx, result_code("91", detail), __LINE__, routine, "ZqGetLocalFile", error);
    return false;
  }
  *downloaded = std::strcmp(found, local) != 0;
  return true;
}

void drop_copy(Ditbl* ditbl, const char* local, bool downloaded) {
  if (!downloaded) return;
  uint32_t error = 0;
  ExZqFilUrlDeleteFile(ditbl->module, local, 0, &error);
}

// The table entry of a file: found (its number current, `*known` set) or
// added at the end. -1 when the table cannot be made or grown.
int32_t zqpdf_setovltbl(ZqErrCtx* ctx, PdfDevtbl* device, const char* file, bool* known) {
  constexpr const char* kRoutine = "zqpdf_setovltbl";
  uint32_t error = 0;
  if (device->overlays == nullptr) {
    device->overlays = ExZqMemAlloc(kPdfOverlayStep * kPdfOverlayEntrySize, &error);
    if (device->overlays == nullptr) {
      failure(ctx, result_code("21", 0x0EF2), __LINE__, kRoutine, "ExZqMemAlloc", error);
      return -1;
    }
    device->overlay_capacity = kPdfOverlayStep;
    device->overlay_count = 0;
  }
  PdfOverlayEntry* table = entries(device);
  for (uint32_t i = 0; table != nullptr && i < device->overlay_count; ++i) {
    if (std::strcmp(table[i].file, file) != 0) continue;
    device->overlay_current = table[i].number;
    device->overlay_size[0] = table[i].width;
    device->overlay_size[1] = table[i].height;
    *known = true;
    return 0;
  }
  *known = false;
  if (device->overlay_count == device->overlay_capacity) {
    const uint32_t capacity = device->overlay_capacity + kPdfOverlayStep;
    MemHandle grown = ExZqMemReAlloc(device->overlays, capacity * kPdfOverlayEntrySize, 0, &error);
    if (grown == nullptr) {
      failure(ctx, result_code("21", 0x0EF3), __LINE__, kRoutine, "ExZqMemReAlloc", error);
      return -1;
    }
    device->overlays = grown;
    device->overlay_capacity = capacity;
    table = entries(device);
  }
  PdfOverlayEntry& entry = table[device->overlay_count];
  entry = PdfOverlayEntry{};
  entry.size = kPdfOverlayEntrySize;
  entry.number = static_cast<int32_t>(++device->overlay_count);
  std::memcpy(entry.file, file, strnlen(file, kPdfOverlayName - 1));
  device->overlay_current = entry.number;
  return 0;
}

// Registers a file not yet in the table with the library; an entry the
// library refuses is removed again.
int32_t register_overlay(ZqErrCtx* ctx, PdfDevtbl* device, const char* entry_file, const char* local,
                         const char* routine) {
  bool known = false;
  if (zqpdf_setovltbl(ctx, device, entry_file, &known) != 0) return -1;
  if (known) return 0;
  PdfOverlayEntry& entry = entries(device)[device->overlay_count - 1];
  auto yjov = reinterpret_cast<Meta2PdfYjov>(device->entries[kPdfYjov]);
  int32_t result = -1;
  if (yjov == nullptr) {
    failure(ctx, result_code("9H", 0x0EF0), __LINE__, routine, kPdfEntryNames[kPdfYjov]);
  } else {
    result = pdf_locked(device,
                        [&] { return yjov(device->context, local, entry.number, &entry.width, &entry.height); });
    if (result != 0) {
      const uint32_t code = result == -4   ? result_code("91", 0x0EF2)
                            : result == -3 ? result_code("21", 0x0EF0)
                                           : result_code("9M", 0x0EF0);
      failure(ctx, code, __LINE__, routine, kPdfEntryNames[kPdfYjov], static_cast<uint32_t>(result));
    }
  }
  if (result != 0) {
    --device->overlay_count;
    device->overlay_current = 0;
    return -1;
  }
  device->overlay_size[0] = entry.width;
  device->overlay_size[1] = entry.height;
  return 0;
}

// Places the current overlay with its top edge on the page's top edge.
int32_t place(ZqErrCtx* ctx, PdfDevtbl* device) {
  constexpr const char* kRoutine = "zqpdf_doov";
  auto doov = reinterpret_cast<Meta2PdfDoov>(device->entries[kPdfDoov]);
  if (doov == nullptr) {
    failure(ctx, result_code("9H", 0x0EF1), __LINE__, kRoutine, kPdfEntryNames[kPdfDoov]);
    return -1;
  }
  const double matrix[6] = {1, 0, 0, 1, 0, device->page_height / 100 - device->overlay_size[1]};
  const int32_t number = device->overlay_current;
  const int32_t result = pdf_locked(device, [&] { return doov(device->context, number, matrix); });
  if (result == 0) return 0;
  const uint32_t code = result == -4   ? result_code("91", 0x0EF3)
                        : result == -3 ? result_code("21", 0x0EF1)
                                       : result_code("9M", 0x0EF1);
  failure(ctx, code, __LINE__, kRoutine, kPdfEntryNames[kPdfDoov], static_cast<uint32_t>(result));
  return -1;
}

}  // namespace

void pdf_page_overlay(const Ditbl* ditbl, char* file, size_t room) {
  file[0] = '\0';
  const char* name = nullptr;
  const PageSettings& page = ditbl->device.page;
  if (ditbl->overlay_switch != 0 && ditbl->ovname != nullptr && ditbl->ovname->count > 0)
    name = ditbl->ovname->names[0];
  else if (page.first_overlay[0] != '\0')
    name = page.first_overlay;
  if (name == nullptr || name[0] == '\0') return;
  const bool suffix = page.overlay_suffix[0] != '\0' && extension_of(name)[0] == '\0';
  const int n = std::snprintf(file, room, "%s%s%s", name, suffix ? "." : "", suffix ? page.overlay_suffix : "");
  if (n < 0 || static_cast<size_t>(n) >= room) file[0] = '\0';
}

int32_t zqpdf_regovl(ZqErrCtx* ctx, Ditbl* ditbl, PdfDevtbl* device) {
  constexpr const char* kRoutine = "zqpdf_regovl";
  device->overlay_current = 0;
  const uint16_t caps1 = ditbl->prinf->stream_output.caps1;
  if ((caps1 & kOverlaySupport) == 0) {
    ZqLogEnt_CallTrace(ctx->log, __FILE__, __LINE__, kRoutine, ctx, nullptr, caps1);
    return 0;
  }
  char file[kPdfOverlayName] = {};
  pdf_page_overlay(ditbl, file, sizeof file);
  if (file[0] == '\0' || image_file(file)) return 0;
  char local[kZqPathBuffer] = {};
  bool downloaded = false;
  if (!fetch(ctx, ditbl, file, "zqov", local, &downloaded, 0x0EF0, kRoutine)) return -1;
  if (!downloaded) ZqLogTrc_DownloadFile(ctx, kResourceOverlay, local);
  const int32_t result = register_overlay(ctx, device, file, local, kRoutine);
  const char* log_folder = ZqLogEnt_GetLogDir(ctx);
  if (log_folder == nullptr || log_folder[0] == '\0') drop_copy(ditbl, local, downloaded);
  return result;
}

int32_t zqpdf_doov(ZqErrCtx* ctx, Ditbl* ditbl, PdfDevtbl* device) {
  char file[kPdfOverlayName] = {};
  pdf_page_overlay(ditbl, file, sizeof file);
  if (file[0] == '\0') return 0;
  if (device->overlay_current != 0) return pdf_overlay_result(ctx, ditbl, place(ctx, device));
  if (!image_file(file)) return 0;
  return pdf_overlay_result(ctx, ditbl, zqpdf_bkptn(ctx, ditbl, device, file));
}

int32_t pdf_overlay_result(ZqErrCtx* ctx, Ditbl* ditbl, int32_t result) {
  if (result == 0) return 0;
  if (ditbl->pdf.overlay_errors_go_on == 0) return -1;
  DeviceState& state = ditbl->device;
  if (state.deferred_code == 0) {
    state.deferred_code = ctx->primary.code;
    state.deferred_value = ctx->primary.value;
  }
  Zqccm_ErrInit(ctx);
  return 0;
}

int32_t zqpdf_bkptn(ZqErrCtx* ctx, Ditbl* ditbl, PdfDevtbl* device, const char* file) {
  constexpr const char* kRoutine = "zqpdf_bkptn";
  char local[kZqPathBuffer] = {};
  bool downloaded = false;
  if (!fetch(ctx, ditbl, file, "zqvd", local, &downloaded, 0x12A8, kRoutine)) return -1;
  ZqLogTrc_DownloadFile(ctx, kResourceImage, local);
  int32_t result = 0;
  StreamMedia* media = stream_media(&device->stream);
  if (media != nullptr && zqstm_vdsplit(local, media) &&
      zqpdf_ImageKind(ctx, ditbl, device, kImageByExtension) != nullptr) {
    result = zqpdf_vdwrt(ctx, ditbl, device, media, PdfImageArea{0, 0, kPatternSide, kPatternSide}, kPatternFlags);
  } else {
    // A kind the library cannot draw as an image goes to it as an overlay.
    result = register_overlay(ctx, device, file, local, kRoutine);
    if (result == 0) result = place(ctx, device);
  }
  if (result != 0) ZqLogEnt_CallTrace(ctx->log, __FILE__, __LINE__, kRoutine, ctx, nullptr, 0);
  drop_copy(ditbl, local, downloaded);
  return result == 0 ? 0 : -1;
}

void zqpdf_FreeOverlays(PdfDevtbl* device) {
  if (device->overlays != nullptr) ExZqMemFree(device->overlays);
  device->overlays = nullptr;
  device->overlay_capacity = device->overlay_count = 0;
  device->overlay_current = 0;
}

}  // namespace formengine
