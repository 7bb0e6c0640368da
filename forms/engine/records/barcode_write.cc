// The bar code field of the field write (field kind 10): the field's width
// for the device, the bar code command with the data, the width reset.
#include "forms/engine/records/barcode_data.h"
#include "forms/engine/records/field_writers.h"
#include "forms/engine/records/records.h"

using namespace formengine;

// With no current field it returns 0 and sends nothing. Every failure leaves before
// kAdvOutputPending is set here.
extern "C" int32_t zqcwr252_bcwrt(ZqErrCtx* ctx, Zelct* s) {
  static const char* const kRoutine = "zqcwr252_bcwrt";
  const form_model::PMedItem* f = s->records.cur_field;
  if (f == nullptr) return 0;
  if ((f->head.flags & 0x01) != 0) s->adv_mode |= 0x0001;
  if (append_value(ctx, s, 6, f->head.width) != 0) return -1;
  BarData data;
  // The head holds the length in two bytes, so converted data above 0xFFFF bytes is refused like a
  // failed conversion.
  if (zqcwr256_convoutnull(ctx, s, field_record_bytes(s, f->head), BarLength::kAll, &data) != 0 ||
      data.length() > 0xFFFF)
    return writer_failed(ctx, kBarConversion, kRoutine, "zqcwr256_convoutnull");
  // Little-endian length at 2, height at 4 and value at 8: 300 data bytes give 0x2C, 0x01.
  uint8_t head[12] = {};
  head[0] = static_cast<uint8_t>(item_byte(*f, 112) & 0x0F);
  head[1] = static_cast<uint8_t>(item_byte(*f, 113) | 0x10);
  head[2] = static_cast<uint8_t>(data.length());
  head[3] = static_cast<uint8_t>(data.length() >> 8);
  // Offset 116 counts only when 120 reads 0, which it also does past the tail.
  const uint32_t height = item_u32(*f, 120) != 0 ? item_u32(*f, 120) : item_u32(*f, 116);
  const uint32_t value = item_u32(*f, 124);
  for (int i = 0; i < 4; ++i) {
    head[4 + i] = static_cast<uint8_t>(height >> (8 * i));
    head[8 + i] = static_cast<uint8_t>(value >> (8 * i));
  }
  // The width goes back to 0 only after the bar code command succeeds, since || stops at the first
  // failure.
  if (append_headed(ctx, s, 66, head, sizeof head, data.bytes(), static_cast<uint32_t>(data.length())) != 0 ||
      append_value(ctx, s, 6, 0) != 0)
    return -1;
  s->adv_mode |= kAdvOutputPending;
  return 0;
}
