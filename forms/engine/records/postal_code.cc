// Postal codes (field kind 9): a command for devices that draw postal
// codes themselves, or the digits printed as characters in the boxes the
// form prints for them.
#include <cstring>
#include <vector>

#include "forms/engine/byte_order.h"
#include "forms/engine/command_stream/command_stream.h"
#include "forms/engine/editing/field_commands.h"
#include "forms/engine/pages/page_control.h"
#include "forms/engine/records/barcode_data.h"
#include "forms/engine/records/field_writers.h"
#include "forms/engine/records/postal_layout.h"
#include "forms/engine/records/records.h"

namespace formengine {
namespace {

constexpr uint16_t kCapSevenDigits = 0x0200;
constexpr uint16_t kCapFiveDigits = 0x0100;
constexpr int32_t kItemFixedLow = 2160;
constexpr int32_t kItemFixedHigh = 30719;

int digit_count(const form_model::PMedItem& f) { return (item_byte(f, 112) & 0x01) != 0 ? 7 : 5; }

// The field's digits in the system code, `count` bytes (blank-filled).
bool system_digits(ZqErrCtx* ctx, Zelct* s, const form_model::PMedItem& f, int count, uint8_t* digits) {
  BarData converted;
  if (convert_to_system(ctx, s, field_record_bytes(s, f.head), &converted) != 0) return false;
  // Longer data is cut and shorter data keeps trailing blanks, so "12345" for seven digits ends in
  // two blanks.
  const size_t taken = converted.length() < static_cast<size_t>(count) ? converted.length() : static_cast<size_t>(count);
  std::memset(digits, ' ', static_cast<size_t>(count));
  std::memcpy(digits, converted.bytes(), taken);
  return true;
}

// The commands of the digits in their boxes.
struct BoxCommands {
  std::vector<uint8_t> out;
  void value(uint8_t code, int32_t v) { put_value_record(out, code, v); }
  void digit(uint8_t d) {
    put_counted_record(out, 31, &d, 1);
  }
};

}  // namespace

}  // namespace formengine

using namespace formengine;

// Sends the postal code as one command and leaves the drawing to the device. The device must have
// the capability for the field's digit count, which is checked before the data is converted. The
// write flags are set only after the command has been appended.
extern "C" int32_t zqcwr251_zip(ZqErrCtx* ctx, Zelct* s) {
  static const char* const kRoutine = "zqcwr251_zip";
  int32_t checked = 0;
  const form_model::PMedItem* f = request_field(ctx, s, kRoutine, &checked);
  if (f == nullptr) return checked;
  const int count = digit_count(*f);
  if ((postal_capabilities(s) & (count == 7 ? kCapSevenDigits : kCapFiveDigits)) == 0)
    return writer_failed(ctx, kNoPostalCapability, kRoutine, kRoutine);
  // Bytes 3 and 4 are never filled and stay 0, as do the last two bytes when there are only five
  // digits.
  uint8_t command[13] = {};
  const uint8_t attribute = item_byte(*f, 112);
  const uint8_t high = attribute & 0xF0;
  const uint8_t layout = form_layout_kind(s);
  // The upper half is 0x40 only for exactly 0x40, and any other nonzero value becomes 0x80; layout
  // kinds above 3 become 4. Attribute 0x90 with layout 6 gives 0x84.
  command[0] = static_cast<uint8_t>((high == 0x40 ? 0x40 : high != 0 ? 0x80 : 0) | (layout <= 3 ? layout : 4));
  const uint32_t value = item_u32(*f, 116);
  write_le16(command + 1, static_cast<uint16_t>(value));
  command[5] = static_cast<uint8_t>(count);
  if (!system_digits(ctx, s, *f, count, command + 6)) return writer_failed(ctx, kBarConversion, kRoutine, "zqfcd_callreccnv");
  if (append_headed(ctx, s, 68, command, sizeof command, nullptr, 0) != 0) return -1;
  s->records.write_flags |= kWritePageWritten;
  s->adv_mode |= kAdvOutputPending;
  return 0;
}

// Prints the digits as characters, each placed in its own box. All commands are collected in one
// buffer and appended at the end, so a refused layout or a failed conversion leaves none of them
// in the stream.
extern "C" int32_t zqcwr255_zip(ZqErrCtx* ctx, Zelct* s) {
  static const char* const kRoutine = "zqcwr255_zip";
  if (s->prinf->device_type == kTypeXlsx) return 0;
  if (zqccm201_chk(ctx, s, 3) != 0) return step_failed(ctx, __FILE__, __LINE__, kRoutine, "zqccm201_chk");
  const form_model::PMedItem* f = s->records.cur_field;
  if (f == nullptr) return 0;
  const uint8_t attribute = item_byte(*f, 112);
  // Only the top two bits count here, while zqcwr251_zip looks at the whole upper half of the
  // byte.
  const uint8_t bits = attribute & 0xC0;
  // Both rotation bits name no layout: refused like a layout kind the
  // rotation does not draw.
  if (bits == 0xC0) return writer_failed(ctx, kPostalLayout, kRoutine, kRoutine, attribute);
  const PostalTurn turn = bits == 0x40 ? PostalTurn::k90 : bits == 0x80 ? PostalTurn::k270 : PostalTurn::kNone;
  const int count = digit_count(*f);
  PostalLayout layout{};
  if (!postal_layout(turn, form_layout_kind(s), count, &layout))
    return writer_failed(ctx, kPostalLayout, kRoutine, kRoutine, form_layout_kind(s));
  uint8_t digits[7];
  if (!system_digits(ctx, s, *f, count, digits)) return writer_failed(ctx, kBarConversion, kRoutine, "zqfcd_callreccnv");
  const int32_t x0 = s->work.origin_x;
  const int32_t y0 = s->work.origin_y;
  const bool turned = turn != PostalTurn::kNone;
  const int32_t pitch = count == 5 ? 1842 : 1615;
  BoxCommands c;
  c.value(23, 0);
  c.value(11, 0);
  FieldLook look;
  look.device_type = s->prinf->device_type;
  look.ucs2_session = s->code_type == kKindUnicode;
  const std::vector<uint8_t> defaults = default_attribute_commands(look);
  c.out.insert(c.out.end(), defaults.begin(), defaults.end());
  c.value(8, 2);
  c.value(12, 3);
  c.value(13, 1);
  c.value(56, count == 5 ? 184 : 161);
  if (turned) c.value(82, turn == PostalTurn::k90 ? 90 : 270);
  // Turned digits get half the pitch, 921 for five digits and 807 for seven. The boxes are not
  // affected, because every digit is positioned on its own.
  c.value(19, turned ? pitch / 2 : pitch);
  c.value(97, pitch);
  const int32_t given = static_cast<int32_t>(item_u32(*f, 116));
  // The item's own coordinate wins only from 2160 to 30719 and never for the 270 turn; a 0
  // therefore falls back to the layout's value.
  int32_t fixed = given >= kItemFixedLow && given <= kItemFixedHigh && turn != PostalTurn::k270 ? given : layout.fixed;
  // The shared coordinate is horizontal when turned and vertical when upright, so it takes the
  // matching origin. Five upright digits of kind 0 with no value of their own and origin_y 360 are
  // sent at 3401 - 360 = 3041.
  fixed -= turned ? x0 : y0;
  for (int i = 0; i < count; ++i) {
    // Turned, the digits go from the last to the first with the boxes read
    // backwards: each digit keeps its own box.
    const int digit = turned ? count - 1 - i : i;
    const uint8_t d = digits[digit];
    // A blank or other non-digit leaves its box empty; the remaining digits do not move up, since
    // the box is chosen by index.
    if (d < '0' || d > '9') continue;
    if (turned) {
      c.value(17, fixed);
      c.value(20, layout.boxes[digit] - y0);
    } else {
      c.value(20, fixed);
      c.value(17, layout.boxes[digit] - x0);
    }
    c.digit(d);
  }
  // Command 23 was sent with 0 at the start and goes out with 1 here, so an early exit added
  // between the two must not append the buffer without this line.
  c.value(23, 1);
  if (append_command(ctx, s, c.out.data(), static_cast<uint32_t>(c.out.size())) != 0) return -1;
  s->records.write_flags |= kWritePageWritten;
  s->adv_mode |= kAdvOutputPending;
  return 0;
}
