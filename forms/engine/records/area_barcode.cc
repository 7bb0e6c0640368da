// The area bar code field (field kind 14): linear, two-dimensional and
// postal symbols drawn by the device from one command, a 44-byte head of
// the item's bar code attributes and the prepared data.
#include <cstring>

#include "forms/engine/byte_order.h"
#include "forms/engine/records/barcode_data.h"
#include "forms/engine/records/field_writers.h"
#include "forms/engine/records/records.h"

namespace formengine {
namespace {

constexpr const char* kRoutine = "zqcwr254_arbcd";
constexpr uint32_t kHeadSize = 44;
constexpr uint8_t kAddOn = 0x80;           // option bit: an add-on field is attached
constexpr uint8_t kOwnBarSettings = 0x20;  // item byte 136
constexpr uint8_t kArrangeLeft = 0x40;     // item byte 136: the symbol is arranged to the left
constexpr uint8_t kQuietZoneOn = 0x80;     // item byte 137, with kOwnBarSettings
constexpr uint8_t kRecordControlled = 0x01;  // item byte 113
constexpr uint32_t kAddOnLimit = 5;

// The item record's type-specific bytes (offsets 126 to 142) the head is
// built from.
constexpr uint32_t kItemTypeBytes = 126;    // the first of them (PMedSelector16Tail::type_bytes)
constexpr uint32_t kItem2dSettings = 126;   // 3 bytes: a 2-D symbol's level, count and option
constexpr uint32_t kItemMicrometres = 129;  // 4 bytes: code 11's ratio tenths, narrow and wide width, flag byte
constexpr uint32_t kItemByte133 = 133;      // to head byte 30
constexpr uint32_t kItemByte134 = 134;      // to head byte 28
constexpr uint32_t kItemByte135 = 135;      // to head byte 29
constexpr uint32_t kItemBarSwitches = 136;  // kOwnBarSettings, kArrangeLeft
constexpr uint32_t kItemQuietZone = 137;    // kQuietZoneOn
constexpr uint32_t kItemModuleWidth = 138;  // 16-bit module width
constexpr uint32_t kItemGap = 140;          // 16-bit gap, with kOwnBarSettings
constexpr uint32_t kItemRatioTenths = 142;  // with kOwnBarSettings

bool no_data_kind(uint8_t kind) { return kind >= 213 && kind <= 215; }
bool qr_kind(uint8_t kind) { return kind >= 216 && kind <= 218; }

// Whether the symbol kind takes its length from a two-byte prefix.
bool prefixed(uint8_t kind, const BarSettings& b) {
  if (kind == 9 || kind == 198) return b.code128 == BarLength::kPrefixed;
  if (qr_kind(kind)) return b.qr == BarLength::kPrefixed;
  if (kind == 219) return b.pdf417 == BarLength::kPrefixed;
  if (kind == 220) return b.maxicode == BarLength::kPrefixed;
  return false;
}

// A prefixed length keeps what it gives.
BarLength cut_mode(BarLength mode) { return mode == BarLength::kPrefixed ? BarLength::kAll : mode; }

// Byte 113 bit 0: the field is under record control.
bool record_controlled(const form_model::PMedSelector16Tail& bar) { return (bar.unused113 & kRecordControlled) != 0; }

// The type-specific byte at record offset `offset` (126 to 142), and the
// little-endian value of two of them.
uint8_t type_byte(const form_model::PMedSelector16Tail& bar, uint32_t offset) {
  return bar.type_bytes[offset - kItemTypeBytes];
}
uint16_t type_u16(const form_model::PMedSelector16Tail& bar, uint32_t offset) {
  return static_cast<uint16_t>(type_byte(bar, offset) | type_byte(bar, offset + 1) << 8);
}

void fill_head(const form_model::PMedSelector16Tail& bar, const BarSettings& b, uint32_t length, uint8_t* head) {
  const uint8_t kind = bar.code;
  const uint8_t option = bar.flags;
  const bool own = (type_byte(bar, kItemBarSwitches) & kOwnBarSettings) != 0;
  head[0] = kind;
  head[1] = option;
  head[2] = bar.rotation;
  write_le16(head + 10, length);
  // 12 and 16: the item's extents at 116 and 120, height and width.
  write_le32(head + 12, static_cast<uint32_t>(bar.height));
  write_le32(head + 16, static_cast<uint32_t>(bar.width));
  for (uint32_t i = 0; i < 3; ++i) head[20 + i] = type_byte(bar, kItem2dSettings + i);
  if (kind == 198 && (option & 0x02) == 0 && ((option & 0x10) != 0 || b.no_check_128)) head[23] |= 0x01;
  if ((type_byte(bar, kItemBarSwitches) & kArrangeLeft) != 0 || b.arrange_left) head[23] |= 0x02;
  for (uint32_t i = 0; i < 4; ++i) head[24 + i] = type_byte(bar, kItemMicrometres + i);
  head[28] = type_byte(bar, kItemByte134);
  head[29] = type_byte(bar, kItemByte135);
  head[30] = type_byte(bar, kItemByte133);
  head[31] = b.ratio[0];
  head[32] = b.ratio[1];
  head[33] = own ? type_byte(bar, kItemRatioTenths) : 0;
  write_le16(head + 34, type_u16(bar, kItemModuleWidth));
  write_le32(head + 36, own ? type_u16(bar, kItemGap) : static_cast<uint32_t>(b.gap));
  head[40] = own ? ((type_byte(bar, kItemQuietZone) & kQuietZoneOn) != 0 ? 1 : 2) : b.quiet_zone;
}

// The data of the attached add-on field, converted, into the head.
int32_t add_on(ZqErrCtx* ctx, Zelct* s, const form_model::PMedSelector16Tail& bar, uint8_t* head) {
  const form_model::PMACSTBL* t = s->records.medium;
  const uint16_t index = bar.attached_field;
  if (t == nullptr || index >= t->item_counts[form_model::kTableSelector0] || t->items[form_model::kTableSelector0] == nullptr)
    return 0;
  const auto* attached = reinterpret_cast<const form_model::PMedItem*>(
      t->items[form_model::kTableSelector0] + index * form_model::item_record_size(form_model::kTableSelector0));
  BarData data;
  if (zqcwr256_convoutnull(ctx, s, field_record_bytes(s, attached->head), BarLength::kAll, &data) != 0) return -1;
  const uint32_t length = static_cast<uint32_t>(data.length() < kAddOnLimit ? data.length() : kAddOnLimit);
  std::memcpy(head + 3, data.bytes(), length);
  write_le16(head + 8, length);
  return 0;
}

// The data of the symbol kind, prepared; 1 when the field is skipped.
int32_t prepare(ZqErrCtx* ctx, Zelct* s, uint8_t kind, std::string_view data, const BarSettings& b, BarData* out) {
  int32_t result = 0;
  if (kind == 9) {
    result = zqcwr257_convBarFNCn(ctx, s, data, b.fnc, cut_mode(b.code128), out);
    if (result == kBarFncMissing) return writer_failed(ctx, kFncNotSet, kRoutine, "zqcwr257_convBarFNCn");
  } else if (kind == 11) {
    result = zqcwr281_convBarToSjis(ctx, s, data, out);
  } else if (kind == 198) {
    result = zqcwr256_convoutnull(ctx, s, data, cut_mode(b.code128), out);
  } else if (no_data_kind(kind)) {
    return 0;
  } else if (qr_kind(kind)) {
    if ((s->prinf->stream_output.caps3 & kCaps3TwoDimensional) == 0) {
      if (s->prinf->device_type == kTypeXlsx) return 1;
      return writer_failed(ctx, kQrWithout2D, kRoutine, "zqcwr258_qrcodecnv");
    }
    result = zqcwr258_qrcodecnv(ctx, s, data, cut_mode(b.qr), out);
  } else if (kind == 219 || kind == 220) {
    result = zqcwr256_convoutnull(ctx, s, data, cut_mode(kind == 219 ? b.pdf417 : b.maxicode), out);
  } else {
    result = zqcwr256_convoutnull(ctx, s, data, BarLength::kAll, out);
  }
  if (result != 0) return writer_failed(ctx, kBarConversion, kRoutine, "zqcwr256_convoutnull");
  return 0;
}

}  // namespace

}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqcwr254_arbcd(ZqErrCtx* ctx, Zelct* s) {
  const form_model::PMedItem* f = s->records.cur_field;
  if (f == nullptr) return 0;
  const BarSettings b = bar_settings(s);
  const form_model::PMedSelector16Tail& bar = f->selector16;
  if (record_controlled(bar) && !b.record_control_first) return 0;
  if ((f->head.flags & 0x01) != 0) s->adv_mode |= 0x0001;
  const uint8_t kind = bar.code;
  std::string_view data = field_record_bytes(s, f->head);
  if (s->prinf->device_type != kTypeSia && prefixed(kind, b)) {
    if (data.size() <= 2) {
      keep_job_warning(ctx, kPrefixMissing, kRoutine);
      return 0;
    }
    const uint32_t length = static_cast<uint8_t>(data[0]) << 8 | static_cast<uint8_t>(data[1]);
    if (length == 0 || length + 2 > data.size()) {
      keep_job_warning(ctx, kPrefixWrong, kRoutine);
      return 0;
    }
    data = data.substr(2, length);
  }
  BarData prepared;
  const int32_t result = prepare(ctx, s, kind, data, b, &prepared);
  if (result != 0) return result > 0 ? 0 : -1;
  uint8_t head[kHeadSize] = {};
  const uint32_t length = no_data_kind(kind) ? 0 : static_cast<uint32_t>(prepared.length());
  if (length > 0xFFFF) return writer_failed(ctx, kBarConversion, kRoutine, "zqcwr256_convoutnull", length);
  fill_head(bar, b, length, head);
  if ((head[1] & kAddOn) != 0 && add_on(ctx, s, bar, head) != 0)
    return writer_failed(ctx, kBarConversion, kRoutine, "zqcwr256_convoutnull");
  if (append_headed(ctx, s, 67, head, kHeadSize, prepared.bytes(), length) != 0) return -1;
  s->adv_mode |= kAdvOutputPending;
  return 0;
}
