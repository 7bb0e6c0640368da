// The logical font of the Windows printer device: found by its face,
// created and selected into the draw context only when the request changed
// it, and released with the device's first font restored.
#include <cstring>

#include "forms/engine/log_entries/font_write.h"
#include "forms/engine/printer/device/printer_calls.h"
#include "forms/engine/printer/fonts/printer_fonts.h"
#include "forms/platform/api_members.h"
#include "forms/platform/widths/text_widths.h"

namespace formengine {
namespace {

bool same_face(const platform::gdi::LogFont& a, const platform::gdi::LogFont& b) {
  return std::strncmp(a.face_name, b.face_name, sizeof a.face_name) == 0;
}

bool same_measures(const platform::gdi::LogFont& a, const platform::gdi::LogFont& b) {
  return a.height == b.height && a.width == b.width && a.escapement == b.escapement && a.weight == b.weight &&
         a.italic == b.italic;
}

}  // namespace
}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqfcm311_gtfnt(WinDevtbl* dev, FontRequest* request) {
  FontTable* table = dev->fonttbl;
  if (!same_face(table->requested, table->current)) {
    std::memset(&table->current, 0, sizeof table->current);
    FontSearch search{};
    search.mode = kFontCollect;
    uint32_t error = 0;
    enumerate_face(dev, table->requested.face_name, search, &error);
    if (search.count == 0) {
      copy_face(dev->missing_face, table->requested.face_name);
      device_trace(device_error_context(dev), "zqfcm311_gtfnt", "ExApi_EnumFontFamilies", __LINE__, error);
      return -1;
    }
  } else if (same_measures(table->requested, table->current) && table->cur_font != nullptr) {
    uint32_t error = 0;
    ExApi_GetTextMetrics(dev->draw_dc, &request->metrics, &error);
    return 1;
  }
  return zqfcm312_crfnt(dev, request);
}

extern "C" int32_t zqfcm312_crfnt(WinDevtbl* dev, FontRequest* request) {
  FontTable* table = dev->fonttbl;
  ZqErrCtx* ctx = device_error_context(dev);
  copy_face(dev->missing_face, table->current.face_name);
  table->current.height = table->requested.height;
  table->current.width = table->requested.width;
  table->current.escapement = table->requested.escapement;
  table->current.weight = table->requested.weight;
  table->current.italic = table->requested.italic;
  uint32_t error = 0;
  void* font = ExApi_CreateFontIndirect(&table->current, &error);
  if (font == nullptr) {
    device_trace(ctx, "zqfcm312_crfnt", "ExApi_CreateFontIndirect", __LINE__, error);
    return -1;
  }
  void* before = ExApi_SelectObject(dev->draw_dc, font, &error);
  if (before == nullptr) {
    ExApi_DeleteObject(font, &error);
    device_trace(ctx, "zqfcm312_crfnt", "ExApi_SelectObject", __LINE__, error);
    return -1;
  }
  if (dev->ank_widths == 1) ExApi_SetDefAnkCharWidth(dev->module, dev->draw_dc);
  ExApi_GetTextMetrics(dev->draw_dc, &request->metrics, &error);
  ExApi_SetTextMetricEx(dev->module, &request->metrics, 0);
  if (table->first_font == nullptr) table->first_font = before;
  if (table->cur_font != nullptr) ExApi_DeleteObject(table->cur_font, &error);
  table->cur_font = font;
  ZqLogEnt_FontWrite(dev->session->log, request, dev->first_face, dev->missing_face, table->current.face_name,
                     dev->draw_dc);
  return 0;
}

extern "C" void zqfwr_ReleaseFont(WinDevtbl* dev, FontTable* table) {
  if (table == nullptr) return;
  uint32_t error = 0;
  if (table->cur_font != nullptr) {
    if (table->first_font != nullptr && dev->draw_dc != nullptr) ExApi_SelectObject(dev->draw_dc, table->first_font, &error);
    ExApi_DeleteObject(table->cur_font, &error);
    table->cur_font = table->first_font = nullptr;
  }
  std::memset(&table->requested, 0, sizeof table->requested);
  std::memset(&table->current, 0, sizeof table->current);
}

// Copies a face name into the ANK (which not 0) or kanji face buffer; a
// name longer than the buffer is cut to it.
extern "C" int32_t zqfwr_SetFontName(Ditbl*, WinDevtbl* dev, const char* text, int32_t length, int32_t which) {
  char* buffer = which != 0 ? dev->ank_face : dev->kanji_face;
  const size_t copied = text == nullptr || length <= 0 ? 0 : std::min<size_t>(static_cast<size_t>(length), kFaceBuffer - 1);
  if (copied != 0) std::memcpy(buffer, text, copied);
  buffer[copied] = '\0';
  return 0;
}
