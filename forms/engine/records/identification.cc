// Identification data (field kind 11): the field's characters, or its
// number as five bytes, for a device that reads identification marks.
#include <algorithm>
#include <cstring>

#include "forms/engine/records/barcode_data.h"
#include "forms/engine/records/field_writers.h"
#include "forms/engine/records/number_text.h"
#include "forms/engine/records/records.h"

using namespace formengine;

extern "C" int32_t zqcwr250_idwrt(ZqErrCtx* ctx, Zelct* s) {
  static const char* const kRoutine = "zqcwr250_idwrt";
  int32_t checked = 0;
  const form_model::PMedItem* f = request_field(ctx, s, kRoutine, &checked);
  if (f == nullptr) return checked;
  BarData data;
  if (zqcwr256_convoutnull(ctx, s, field_record_bytes(s, f->head), BarLength::kAll, &data) != 0)
    return writer_failed(ctx, kIdConversion, kRoutine, "zqcwr256_convoutnull");
  uint8_t out[20];
  uint16_t n = 0;
  if ((item_byte(*f, 112) & 0x01) != 0) {
    // Character form: as many bytes as the field has columns, at most 10.
    std::memset(out, ' ', sizeof out);
    const size_t columns = static_cast<size_t>(std::max(f->head.width, 0) / 720);
    const size_t taken = std::min({data.length(), columns, sizeof out});
    std::memcpy(out, data.bytes(), taken);
    n = static_cast<uint16_t>(std::min<size_t>(data.length(), 10));
  } else {
    // Number form: twelve digits, leading zeros, packed into five bytes.
    char digits[13];
    std::memset(digits, '0', 12);
    digits[12] = '\0';
    const size_t taken = std::min<size_t>(data.length(), 12);
    std::memcpy(digits + 12 - taken, data.bytes() + data.length() - taken, taken);
    if (zqccm214_ntob(ctx, out, digits) != 0) return step_failed(ctx, __FILE__, __LINE__, kRoutine, "zqccm214_ntob");
    n = 5;
  }
  const uint8_t head[3] = {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), 0};
  if (append_headed(ctx, s, 64, head, sizeof head, out, n) != 0) return -1;
  s->records.write_flags |= kWriteIdentification;
  s->adv_mode |= kAdvOutputPending;
  return 0;
}
