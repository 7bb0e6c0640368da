// What every bar code routine of the printer device shares: the commands'
// items read from their bytes, the first kept error, the call traces, and
// the device context's drawing state and trial context.
#include <cstring>

#include "forms/engine/byte_order.h"
#include "forms/engine/printer/barcodes/barcode_device.h"
#include "forms/engine/printer/device/printer_device.h"
#include "forms/platform/api_members.h"
#include "forms/engine/result/log_glue.h"

namespace formengine {
namespace {

constexpr int32_t kMapText = 1;
constexpr int32_t kHorzRes = 8;
constexpr int32_t kVertRes = 10;
constexpr uint32_t kInvalidColour = 0xFFFFFFFF;

}  // namespace

bool read_bar_item(const void* bytes, uint32_t size, ZqBarItem* item) {
  const auto* b = static_cast<const uint8_t*>(bytes);
  if (b == nullptr || size < kBarItemHead) return false;
  item->kind = b[0];
  item->flags = b[1];
  item->length = read_le16(b + 2);
  item->module_width = read_le_int32(b + 4);
  item->height = read_le_int32(b + 8);
  item->data = b + kBarItemHead;
  return item->length <= size - kBarItemHead;
}

bool read_bar_item_ex(const void* bytes, uint32_t size, ZqBarItemEx* item) {
  const auto* b = static_cast<const uint8_t*>(bytes);
  if (b == nullptr || size < kBarItemExHead) return false;
  item->code = b[0];
  item->flags = b[1];
  item->rotation = b[2];
  std::memcpy(item->add_on, b + 3, kBarAddOnLimit);
  item->add_on_length = read_le16(b + 8);
  item->length = read_le16(b + 10);
  item->height = read_le_int32(b + 12);
  item->width = read_le_int32(b + 16);
  item->level_2d = b[20];
  item->count_2d = b[21];
  item->option_2d = b[22];
  item->options = b[23];
  std::memcpy(item->micrometres, b + 24, 4);
  item->ratio_narrow = b[31];
  item->ratio_wide = b[32];
  item->ratio_tenths = b[33];
  item->module_width = read_le16(b + 34);
  item->gap = read_le_int32(b + 36);
  item->text_mode = b[40];
  item->data = b + kBarItemExHead;
  return item->length <= size - kBarItemExHead;
}

void keep_bar_error(ZqErrCtx* ctx, uint32_t code, uint32_t detail, const char* routine) {
  if (has_kept(ctx)) return;
  ctx->kept = ZqErrSlot{};
  ctx->kept.code = code;
  ctx->kept.value = detail;
  ctx->kept.text = routine;
}

uint32_t bar_library_code(uint16_t error, uint32_t data_code, uint32_t other) {
  return error == 1 || (error >= 16 && error <= 19) ? data_code : other;
}

void bar_trace(ZqErrCtx* ctx, const char* routine, const char* callee, int32_t line, uint32_t value) {
  ZqLogEnt_CallTrace(ctx->log, "ZQWWRBAR", line, routine, ctx, callee, value);
}

void bar2d_trace(ZqErrCtx* ctx, const char* routine, const char* callee, int32_t line, uint32_t value) {
  ZqLogEnt_CallTrace(ctx->log, "ZQWWR2DBAR", line, routine, ctx, callee, value);
}

int32_t dpi_x(const Ditbl* ditbl) { return ditbl->prinf->x_resolution; }
int32_t dpi_y(const Ditbl* ditbl) { return ditbl->prinf->y_resolution; }

int32_t bar_angle(uint8_t rotation) {
  switch (rotation) {
    case 1: return 270;
    case 2: return 180;
    case 3: return 90;
    default: return 0;
  }
}

int32_t refuse_bar_item(ZqErrCtx* ctx, const char* routine, const char* check, int32_t line) {
  keep_bar_error(ctx, result_code("9K", 0x02B0), 0, routine);
  bar_trace(ctx, routine, check, line);
  return 0;
}

bool bar_library_bound(ZqErrCtx* ctx, WinDevtbl* dev, const char* routine, bool two_d) {
  uint32_t error = 0;
  if (zqfwr036_barcd(ctx, dev, &error) == 0) return true;
  keep_bar_error(ctx, result_code("44", 0x02B1), error, routine);
  (two_d ? bar2d_trace : bar_trace)(ctx, routine, "zqfwr036_barcd", __LINE__, error);
  return false;
}

bool bar_state_ready(ZqErrCtx* ctx, const BarDrawState& state, uint32_t code, const char* routine, bool two_d) {
  if (state.failed_call() == nullptr) return true;
  keep_bar_error(ctx, code, state.error(), routine);
  (two_d ? bar2d_trace : bar_trace)(ctx, routine, state.failed_call(), __LINE__, state.error());
  return false;
}

BarDrawState::BarDrawState(void* dc) : dc_(dc) {
  saved_ = ExApi_SaveDC(dc_, &error_);
  if (saved_ == 0) {
    failed_ = "ExApi_SaveDC";
    return;
  }
  if (ExApi_SetTextColor(dc_, 0, &error_) == kInvalidColour) failed_ = "ExApi_SetTextColor";
  else if (ExApi_SetMapMode(dc_, kMapText, &error_) == 0) failed_ = "ExApi_SetMapMode";
}

BarDrawState::~BarDrawState() {
  uint32_t ignored = 0;
  if (saved_ != 0) ExApi_RestoreDC(dc_, saved_, &ignored);
}

BarMeasureDc::BarMeasureDc(void* reference, bool want_size) {
  dc_ = ExApi_CreateCompatibleDC(reference, &error_);
  if (dc_ == nullptr) {
    failed_ = "ExApi_CreateCompatibleDC";
    return;
  }
  if (ExApi_SetTextColor(dc_, 0, &error_) == kInvalidColour) {
    failed_ = "ExApi_SetTextColor";
    return;
  }
  if (ExApi_SetMapMode(dc_, kMapText, &error_) == 0) {
    failed_ = "ExApi_SetMapMode";
    return;
  }
  // The drawing layer's memory context answers the size of its bitmap;
  // a compatible context counts the device's own surface.
  if (want_size) {
    horz_ = ExApi_GetDeviceCaps(reference, kHorzRes, &error_);
    vert_ = ExApi_GetDeviceCaps(reference, kVertRes, &error_);
    if (horz_ <= 0 || vert_ <= 0) {
      failed_ = "ExApi_GetDeviceCaps";
      return;
    }
  }
  bitmap_ = ExApi_CreateCompatibleBitmap(dc_, 1, 1, &error_);
  if (bitmap_ == nullptr) {
    failed_ = "ExApi_CreateCompatibleBitmap";
    return;
  }
  previous_ = ExApi_SelectObject(dc_, bitmap_, &error_);
  if (previous_ == nullptr) failed_ = "ExApi_SelectObject";
}

BarMeasureDc::~BarMeasureDc() {
  uint32_t ignored = 0;
  if (previous_ != nullptr) ExApi_SelectObject(dc_, previous_, &ignored);
  if (bitmap_ != nullptr) ExApi_DeleteObject(bitmap_, &ignored);
  if (dc_ != nullptr) ExApi_DeleteDC(dc_, &ignored);
}

}  // namespace formengine
