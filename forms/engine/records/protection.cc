// The protection amount (field kind 12): up to twelve digits with two
// check digits, for devices that print it protected.
#include "forms/engine/records/barcode_data.h"
#include "forms/engine/records/field_writers.h"
#include "forms/engine/records/records.h"

namespace formengine {

// The check value: every digit times the square of its place from the
// right (1 for the last), modulo 100.
int32_t protection_check(const uint8_t* digits, size_t count) {
  int32_t sum = 0;
  for (size_t i = 0; i < count; ++i) {
    const int32_t weight = static_cast<int32_t>(count - i);
    // Reducing at each step keeps the sum below 100, so the result fits two digits. For "123": 1*9
    // + 2*4 + 3*1 = 20.
    sum = (sum + (digits[i] - '0') * weight * weight) % 100;
  }
  return sum;
}

}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqcwr253_prtct(ZqErrCtx* ctx, Zelct* s) {
  static const char* const kRoutine = "zqcwr253_prtct";
  int32_t checked = 0;
  const form_model::PMedItem* f = request_field(ctx, s, kRoutine, &checked);
  // With no field to write, the caller gets whatever request_field left in `checked`, or 0 if it
  // left it alone.
  if (f == nullptr) return checked;
  const std::string_view field = field_record_bytes(s, f->head);
  BarData data;
  const int32_t converted = convert_to_system(ctx, s, field, &data);
  if (converted != 0)
    return writer_failed(ctx, converted == kBarNoWorkArea ? kBarConversion : kProtectionDigits, kRoutine,
                         "zqfcd_callreccnv");
  const size_t n = data.length();
  const uint8_t* digits = data.bytes();
  // Starts true, so empty data is refused along with an amount of zeros only.
  bool all_zero = true;
  for (size_t i = 0; i < n; ++i) all_zero = all_zero && digits[i] == '0';
  if (all_zero) return writer_failed(ctx, kProtectionDigits, kRoutine, kRoutine);
  if (n > 12) return writer_failed(ctx, kProtectionLength, kRoutine, kRoutine, static_cast<uint32_t>(n));
  // Must come before protection_check, which subtracts '0' from each byte without testing it.
  for (size_t i = 0; i < n; ++i)
    if (digits[i] < '0' || digits[i] > '9') return writer_failed(ctx, kProtectionDigits, kRoutine, kRoutine);
  const int32_t check = protection_check(digits, n);
  // The check value goes in as two characters, 20 as '2' '0' and 5 as '0' '5', but the digit count
  // as a binary byte.
  const uint8_t head[6] = {static_cast<uint8_t>(form_layout_kind(s) == 6 ? 1 : 0), 0,
                           static_cast<uint8_t>('0' + check / 10), static_cast<uint8_t>('0' + check % 10),
                           static_cast<uint8_t>(n), 0};
  if (append_headed(ctx, s, 69, head, sizeof head, digits, static_cast<uint32_t>(n)) != 0) return -1;
  // Marked only once the record is appended; a failed append returns before either flag is set
  // here.
  s->records.write_flags |= kWritePageWritten;
  s->adv_mode |= kAdvOutputPending;
  return 0;
}
