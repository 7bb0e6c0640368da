// `zqfwr000_write`: decodes the device command stream record by record and
// carries each record out on the device work area or the device.
#include "forms/engine/command_stream/stream_writer.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "forms/engine/command_stream/default_attributes.h"
#include "forms/engine/devices/device_dispatch.h"
#include "forms/engine/result/log_glue.h"

namespace formengine {
namespace {

using R = DeviceRoutine;

// Turns a buffer of device command records into changes to the work area and calls to device
// routines. `zqfwr000_write` builds a `Writer`, then walks the buffer: a whole set of default
// attribute records is applied in one step, and other bytes are decoded and dispatched by code in
// `carry_out`. Attributes stay in `DeviceWork` until a later record changes them, so records that
// set a width or decoration must come before the text they affect. A negative result stops the
// walk, and what earlier records did is kept. The colour number lookup at the end is independent
// of the stream.
constexpr uint32_t kInvalidStream = 0x30803039;  // "09"

// Codes that do nothing on a character-grid printer.
bool graphic_code(uint8_t code) {
  switch (code) {
    case 10: case 11: case 13: case 14: case 15: case 18: case 19: case 21: case 22: case 24: case 25:
    case 26: case 28: case 29: case 32: case 33: case 34: case 35: case 40: case 41: case 56: case 57:
    case 58: case 64: case 66: case 67: case 68: case 72: case 73: case 76: case 88: case 89: case 97:
    case 98: case 100:
      return true;
    default:
      return false;
  }
}

struct Writer {
  ZqErrCtx* ctx;
  Ditbl* ditbl;
  DeviceWork* work;
  void* device_area;
  // A character-grid printer, on which the graphic codes do nothing (the
  // device class and features are set when the device opens).
  bool grid;

  bool stream() const { return stream_device(ditbl); }
  bool has(uint32_t feature) const { return (ditbl->prinf->features & feature) != 0; }

  // A page that is not printed is laid out without reaching the device.
  bool suppressed() const { return ditbl->device.page_suppressed != 0; }

  // The record's routine on the session's device; a stream routine of
  // none: the stream devices do nothing for the record.
  int32_t device(std::optional<DeviceRoutine> stream_routine, DeviceRoutine printer_routine,
                 const StreamRecord& record) {
    // An empty stream routine is a normal outcome with result 0, so a record meant only for
    // printers does not fail the write on a stream device.
    const std::optional<DeviceRoutine> routine = stream() ? stream_routine : printer_routine;
    if (!routine || suppressed()) return 0;
    DeviceArgs args;
    args.value = record.value;
    args.data = record.data;
    args.length = record.length;
    return run_device(ctx, ditbl, device_area, *routine, args, routine_name(*routine));
  }

  // Text (7, 31, 99): the character layout writes it through the device.
  int32_t text(const StreamRecord& record, DeviceRoutine routine) {
    if (suppressed()) return 0;
    DeviceArgs args;
    args.data = record.data;
    args.length = record.length;
    // The value handed over is the field width last set by code 6, not the record's own value.
    // Code 99 relies on this when it swaps the width around its call.
    args.value = work->fld_width;
    return run_device(ctx, ditbl, device_area, routine, args, routine_name(routine));
  }

  // Two styles share one byte: bits 0x30 for `high` and bits 0x0F otherwise. The old bits are
  // cleared before the support test, so an unsupported style ends as 0 and the other style is
  // kept. Value 1 high gives 0x20 and value 2 low gives 4, together 0x24.
  static void style(uint8_t& target, int32_t value, bool high, bool supported) {
    if (high) {
      target &= ~0x30;
      if (supported) target |= value == 1 ? 0x20 : value == 2 ? 0x10 : value == 3 ? 0x30 : 0;
    } else {
      target &= ~0x0F;
      if (supported) target |= value == 1 ? 1 : value == 2 ? 4 : value == 3 ? 2 : 0;
    }
  }

  // A colour counts as set only when both 16-bit halves are nonzero. 0x00050003 gives high 5 and
  // low 3, while 0x00010000 has a zero low half and clears the word. `flag_bits` is left alone
  // because codes 73 and 89 own it.
  void colour(ColourWord& word, int32_t value) {
    const uint32_t v = static_cast<uint32_t>(value);
    if (v > 0xFFFF && (v & 0xFFFF) != 0) {
      word.set = 1;
      word.high = static_cast<uint16_t>(v >> 16);
      word.low = static_cast<uint16_t>(v & 0xFFFF);
    } else {
      word.set = 0;
      word.high = word.low = 0;
    }
  }

  // The division drops the remainder: 1000 gives 720, and 666 gives 1081. With the fine pitch
  // feature the callers' 666 becomes exactly 1080 instead.
  uint32_t pitch(int32_t value, uint32_t previous, bool fine_value) const {
    if (fine_value && has(kFeatureFinePitch)) return 1080;
    if (value <= 0) return previous;  // a pitch of 0 keeps the field's pitch
    return static_cast<uint32_t>(720000 / value);
  }

  // With the line flag at 0, a leading style byte of 15 survives and other values become 0. With
  // the flag nonzero the byte passes unchanged.
  void reset_style(uint8_t* block) const {
    if (ditbl->device.line_flag == 0 && *block != 15) *block = 0;
  }

  int32_t carry_out(const StreamRecord& r);
  size_t default_attributes(const uint8_t* at, size_t left);
};

// The default attribute records at `at`, when a set of them starts there:
// their effect on the work area, the same as carrying them out one by one
// (on a character-grid printer only the codes that are not graphic), and
// the bytes they take; 0 when no set starts there.
size_t Writer::default_attributes(const uint8_t* at, size_t left) {
  // Tells which of the two sets matched. It is assigned on both matching branches, and the third
  // branch returns before it is read.
  bool half;
  if (left >= kDefaultAttributesWithHalf.size() &&
      std::memcmp(at, kDefaultAttributesWithHalf.data(), kDefaultAttributesWithHalf.size()) == 0)
    half = true;
  else if (left >= kDefaultAttributesWithoutHalf.size() &&
           std::memcmp(at, kDefaultAttributesWithoutHalf.data(), kDefaultAttributesWithoutHalf.size()) == 0)
    half = false;
  else
    return 0;
  DeviceWork& w = *work;
  const bool rotation = has(kFeatureRotation);
  // The codes inside this test are the ones `graphic_code` lists. A change to that list has to be
  // mirrored here, or a set would act differently from its single records.
  if (!grid) {
    w.kanji_font_kind = 2;                                            // 14 0
    w.kanji_size = 105;                                               // 24 105
    // Follows the rule of code 22, where the device's fine pitch switch overrides the value in the
    // record.
    w.kanji_pitch = ditbl->device.fine_pitch != 0 ? 1080 : 1440;     // 22 1440
    // Without the rotation feature codes 28 and 29 leave the old value in place, so the shortcut
    // must not clear it either.
    if (rotation) w.kanji_rot90 = 0;                                  // 29 0
    // One mask covers both style records, 0x30 for code 25 and 0x0F for code 26. The top two bits
    // of the byte are kept.
    w.kanji_style &= ~0x3F;                                           // 26 0, 25 0
    w.value15 = 0;                                                    // 15 0
  }
  if (half) {
    w.ank_font_kind = 0;                                              // 12 0
    if (!grid) {
      w.ank_size = 105;                                               // 56 105
      w.ank_pitch = 720;                                              // 19 720
      if (rotation) w.ank_rot90 = 0;                                  // 28 0
      w.ank_style &= ~0x3F;                                           // 58 0, 57 0
      w.value13 = 0;                                                  // 13 0
    }
  }
  w.kanji_rotation = 0;                                               // 81 0
  w.ank_rotation = 0;                                                 // 82 0
  w.decoration = 0;                                                   // 5 0
  if (!grid) w.two_bit_switch = 0;                                    // 76 0
  w.fld_width = 0;                                                    // 6 0
  w.value4 = 0;                                                       // 4 0
  w.value48 = 0;                                                      // 48 0
  // No feature test is needed here: codes 32 and 10 clear their bits whatever the features are,
  // and a value of 0 sets none.
  if (!grid) w.flag_byte &= ~(kLineDecorationMask | kEmphasisBits);   // 32 0, 10 0
  if (ditbl->device.value_switch == 1) w.value102 = 0;                // 102 0
  w.value103 = 0;                                                     // 103 0
  w.value105 = 0;                                                     // 105 0
  w.mask = 0;                                                         // 106 0
  w.value109 = 0;                                                     // 109 0
  return half ? kDefaultAttributesWithHalf.size() : kDefaultAttributesWithoutHalf.size();
}

int32_t Writer::carry_out(const StreamRecord& r) {
  const int32_t v = r.value;
  // The ANK font code 12 is not graphic as a whole. Only its value 1 is ignored on the grid, so 12
  // 2 still selects font kind 2.
  if (grid && (graphic_code(r.code) || (r.code == 12 && v == 1))) return 0;
  DeviceWork& w = *work;
  switch (r.code) {
    case 3: return device(R::zqstm_cr, R::zqfwr_cr, r);
    case 4: w.value4 = v; return 0;
    // Values 1 to 6 become a single bit: 3 gives 0x04 and 6 gives 0x20, the bit code 31 tests on a
    // grid. Values outside the range clear the decoration.
    case 5: w.decoration = v >= 1 && v <= 6 ? static_cast<uint8_t>(1u << (v - 1)) : 0; return 0;
    case 6: w.fld_width = v; return 0;
    case 7: return text(r, R::zqfchr300_write);
    case 8: w.fld_kind = static_cast<uint8_t>(v); return 0;
    case 9: w.code_kind = static_cast<uint8_t>(v); return 0;
    case 10:
      // Clearing comes first, so a value outside 1 to 3, or a printer without the feature, ends
      // with no emphasis instead of the previous one.
      w.flag_byte &= ~kEmphasisBits;
      // 1 italic, 2 bold, 3 both (a field that is bold and italic).
      if (v >= 1 && v <= 3 && has(kFeatureEmphasis)) w.flag_byte |= static_cast<uint8_t>(v);
      return 0;
    case 11: w.line_attribute = ditbl->device.line_flag == 1 || v == 15 || v == 47 ? static_cast<uint8_t>(v) : 0; return 0;
    // Value 1 asks for the OCR font and falls back to kind 3 when the printer lacks it. Values 2
    // and 3 are stored as they are, and others become 0.
    case 12: w.ank_font_kind = v == 1 ? (has(kFeatureOcrFont) ? 1 : 3) : v == 2 || v == 3 ? static_cast<uint8_t>(v) : 0; return 0;
    case 13: w.value13 = v; return 0;
    case 14: w.kanji_font_kind = v == 1 && has(kFeatureFontKind) ? 1 : 2; return 0;
    case 15: w.value15 = v; return 0;
    case 17: return device(R::zqstm_hpa, R::zqfwr_hpa, r);
    case 18:
      if (v == 1332 && has(kFeatureFinePitch)) w.ank_pitch = 540;
      else w.ank_pitch = pitch(v, w.ank_pitch, v == 666);
      return 0;
    case 19: w.ank_pitch = static_cast<uint32_t>(v); return 0;
    case 20: w.vertical_position = v + w.origin_y; return 0;
    case 21: w.kanji_pitch = ditbl->device.fine_pitch != 0 ? 1080 : pitch(v, w.kanji_pitch, v == 666); return 0;
    case 22: w.kanji_pitch = ditbl->device.fine_pitch != 0 ? 1080 : static_cast<uint32_t>(v); return 0;
    case 23:
      // Value 0 saves the vertical position and other values restore it. A restore returns to the
      // latest save, and repeated restores give the same position.
      if (v == 0) w.saved_vertical = w.vertical_position;
      else w.vertical_position = w.saved_vertical;
      return 0;
    case 24: w.kanji_size = static_cast<uint32_t>(v); return 0;
    case 56: w.ank_size = static_cast<uint32_t>(v); return 0;
    case 25: style(w.kanji_style, v, true, has(kFeatureStyle)); return 0;
    case 57: style(w.ank_style, v, true, has(kFeatureStyle)); return 0;
    case 26: style(w.kanji_style, v, false, has(kFeatureStyle)); return 0;
    case 58: style(w.ank_style, v, false, has(kFeatureStyle)); return 0;
    case 28: if (has(kFeatureRotation)) w.ank_rot90 = v == 90; return 0;
    case 29: if (has(kFeatureRotation)) w.kanji_rot90 = v == 90; return 0;
    case 31:
      if (grid && (w.decoration & 0x20) != 0) return 0;
      return text(r, R::zqfchr100_devwrtmain);
    case 32:
      // The mask is cleared before the feature test, so a printer without decorations ends with
      // none. Below, the first matching bit wins in the order 1, 2, 0x10, 0x20, and bit 4 adds
      // 0x10 to the first two. Value 5 gives 0x14, and value 3 gives only 0x04.
      w.flag_byte &= ~kLineDecorationMask;
      if (!has(kFeatureDecoration)) return 0;
      if (v & 1) w.flag_byte |= (v & 4) ? 0x14 : 0x04;
      else if (v & 2) w.flag_byte |= (v & 4) ? 0x18 : 0x08;
      else if (v & 0x10) w.flag_byte |= 0x40;
      else if (v & 0x20) w.flag_byte |= 0x80;
      return 0;
    case 33:
      std::memcpy(w.line_definition, r.data, sizeof w.line_definition);
      reset_style(&w.line_definition[0]);
      return 0;
    case 34:
    case 35: {
      // The style bytes are adjusted in a local copy, leaving the caller's buffer as it was. The
      // block lives only until this case returns, so its address is good for the length of the
      // device call.
      uint8_t block[88];
      std::memcpy(block, r.data, r.length);
      reset_style(&block[0]);
      if (r.code == 35) reset_style(&block[1]);
      StreamRecord copy = r;
      copy.data = block;
      return r.code == 34 ? device(R::zqfvd_stmksn, R::zqfwr_vck, copy) : device(R::zqfvd_stmbox, R::zqfwr_box, copy);
    }
    case 40: {
      int16_t words[3];
      std::memcpy(words, r.data, sizeof words);
      // The third word picks the point to store: 1 means the second, anything else the first. The
      // bytes 0a000b000000 store 10 and 11 in the first point.
      const int pair = words[2] == 1 ? 1 : 0;
      w.points[pair][0] = words[0];
      w.points[pair][1] = words[1];
      return 0;
    }
    case 41: std::memcpy(w.rectangle, r.data, 8); return 0;
    case 48: w.value48 = v == 1 || v == 2 ? v : 0; return 0;
    case 64:
      if (stream() || (ditbl->prinf->features & kFeatureIdentification) == 0) return 0;
      return device(std::nullopt, R::zqfwr048_wrid, r);
    case 66:
      // The feature test applies to printers only, since a stream device has its own barcode
      // routine and gets the record whatever the feature bits say. Code 67 works the same way.
      if (!stream() && !has(kFeatureBarcode)) return 0;
      return device(R::zqfwr_stmbcd, R::zqfwr049_wrbcd, r);
    case 67:
      if (!stream() && !has(kFeatureAreaBarcode)) return 0;
      return device(R::zqfwr_stmrbcd, R::zqfwr_rbcd, r);
    case 68: return device(std::nullopt, R::zqfwr046_post, r);
    case 69: case 78: return 0;
    case 72: case 88:
      if (has(kFeatureColour)) colour(w.colours[r.code == 72 ? 0 : 1], v);
      return 0;
    case 73: case 89:
      if (has(kFeatureColour)) w.colours[r.code == 73 ? 0 : 1].flag_bits = static_cast<uint8_t>((v >> 4) & 0x0F);
      return 0;
    case 76: w.two_bit_switch = static_cast<uint8_t>(v & 3); return 0;
    case 81: w.kanji_rotation = v; return 0;
    case 82: w.ank_rotation = v; return 0;
    case 91: case 92: {
      char* face = r.code == 91 ? w.kanji_face : w.ank_face;
      // Zeroing the whole name first removes the tail of a longer earlier name. Copying at most
      // one byte less than the size then leaves a terminating zero, so an overlong name is cut
      // short.
      std::memset(face, 0, sizeof w.kanji_face);
      std::memcpy(face, r.data, std::min<uint32_t>(r.length, sizeof w.kanji_face - 1));
      return 0;
    }
    case 95: return ZqCtl_button(ctx, ditbl, work, v);
    case 97: w.line_height = v; return 0;
    case 98: w.value98[0] = static_cast<uint8_t>(v); w.value98[1] = static_cast<uint8_t>(v >> 8); return 0;
    case 99: {
      const int32_t width = w.fld_width;
      // The text is written without a width limit, and the field's width is put back before the
      // result is looked at, so a failure does not leave the limit lifted. The line and emphasis
      // passes that follow already get the restored width, and each runs only if the step before
      // it succeeded.
      w.fld_width = kNoWidthLimit;
      int32_t result = text(r, R::zqfchr300_write);
      w.fld_width = width;
      if (result >= 0 && (w.flag_byte & 0x0C) != 0) result = text(StreamRecord{}, R::zqfchr_lineattr);
      if (result >= 0 && (w.flag_byte & kEmphasisBits) != 0) result = text(StreamRecord{}, R::zqfchr_emphasis);
      return result;
    }
    // Sets both the pitch and the height, so a different height needs code 97 after this record:
    // 100 240 then 97 480 leaves pitch 240 and height 480.
    case 100: w.line_pitch = w.line_height = v; return 0;
    case 101: std::memcpy(w.layout, r.data, sizeof w.layout); return 0;
    case 102: if (ditbl->device.value_switch == 1) w.value102 = v; return 0;
    case 103: w.value103 = v; return 0;
    case 104: w.value104 = v; return 0;
    case 105: w.value105 = v; return 0;
    case 109: w.value109 = v; return 0;
    // Nonzero values add bits to the mask, and only 0 removes them: 0x0F followed by 0x30 gives
    // 0x3F.
    case 106: w.mask = v == 0 ? 0 : w.mask | static_cast<uint32_t>(v); return 0;
    case 107: std::memcpy(w.block16, r.data, sizeof w.block16); return 0;
    case 108:
      // A buffer attached to the work area takes the data in place of the built-in link text.
      // Either way the length is capped at the room there is, and the stored length is the capped
      // one.
      if (w.buffer108 != nullptr) {
        w.buffer108_length = std::min(r.length, w.buffer108_size);
        std::memcpy(w.buffer108, r.data, w.buffer108_length);
      } else {
        w.link_length = std::min(r.length, kWorkLinkBuffer);
        std::memcpy(w.link_text, r.data, w.link_length);
      }
      return 0;
    case 110:
      std::memcpy(w.partition, r.data, sizeof w.partition);
      // With a group selection mode set, the partition is only remembered in the work area and is
      // not sent.
      if (ditbl->device.grp_sel_mode != 0) return 0;
      {
        DeviceArgs args;
        args.data = w.partition;
        args.length = sizeof w.partition;
        // The partition goes to the stream family even when the session prints on a printer, so
        // `device` is not used. Having no stream family counts as success.
        DeviceFamily* family = ditbl->device.stream_family;
        const int32_t result =
            family != nullptr ? family->run(ctx, ditbl, device_area, R::zqstm_SetPartition, args) : 0;
        if (result >= 0) return 0;
        ZqLogEnt_CallTrace(ctx->log, __FILE__, __LINE__, "zqstm_SetPartition", ctx, nullptr, 0);
        return -1;
      }
    case 111: std::memcpy(w.block192, r.data, sizeof w.block192); return 0;
    case 112: case 113: {
      const int slot = r.code == 112 ? 0 : 1;
      w.data_length[slot] = std::min<uint32_t>(r.length, kWorkDataBuffer);
      std::memcpy(w.data[slot], r.data, w.data_length[slot]);
      return 0;
    }
    case 114: std::memcpy(&w.field_ref, r.extra, 4); return 0;
    case 115:
      std::memcpy(&w.data_ref, r.extra, 4);
      w.data_ref_length = static_cast<uint32_t>(v);
      return 0;
    default:
      // The unknown code is recorded with the error. A decoding failure in `zqfwr000_write`
      // records the byte offset instead.
      set_error(ctx, kInvalidStream, "zqfwr000_write", r.code);
      return -1;
  }
}

}  // namespace

}  // namespace formengine

using namespace formengine;

// Returns 0 when the buffer is used up and -1 at the first failure. Work area changes made before
// the failure are not undone.
extern "C" int32_t zqfwr000_write(ZqErrCtx* ctx, Ditbl* ditbl, DeviceWork* work, const void* buffer,
                                  uint32_t length) {
  // Output that is switched off is skipped entirely, unless a fit check is on, which needs the
  // records to update the layout.
  if (length == 0 || (ditbl->device.out_off != 0 && ditbl->device.fit_check == 0)) return 0;
  Writer writer{ctx, ditbl, work, ditbl->session != nullptr ? ditbl->session->device_work : nullptr,
                ditbl->device.prt_class == 3 && (ditbl->prinf->features & kFeatureGraphic) == 0};
  const auto* at = static_cast<const uint8_t*>(buffer);
  size_t left = length;
  while (left > 0) {
    // Comparing one byte first spares most records the full comparison, and one constant is enough
    // because both sets start with the same record. The length test comes first so that the second
    // byte is inside the buffer.
    if (left >= kDefaultAttributesWithoutHalf.size() && at[1] == kDefaultAttributesWithHalf[1]) {
      if (const size_t taken = writer.default_attributes(at, left); taken != 0) {
        at += taken;
        left -= taken;
        continue;
      }
    }
    StreamRecord record;
    if (!decode_next_record(at, left, &record)) {
      set_error(ctx, kInvalidStream, "zqfwr000_write", static_cast<uint32_t>(length - left));
      ZqLogEnt_CallTrace(ctx->log, __FILE__, __LINE__, "zqfwr000_write err rtn", ctx, nullptr, 0);
      return -1;
    }
    if (writer.carry_out(record) < 0) {
      ZqLogEnt_CallTrace(ctx->log, __FILE__, __LINE__, "zqfwr000_write err rtn", ctx, nullptr, 0);
      return -1;
    }
    at += record.size;
    left -= record.size;
  }
  return 0;
}

// Bit 0x8000 marks a colour as present, otherwise the result is -1. With 0x4000 the low byte is a
// direct number placed after the first sixteen, so 0xC005 gives 21. Otherwise the low six bits are
// looked up: 0x8003 gives 6, and a code not in the table gives 0.
extern "C" int32_t Zqccm_ColourNumber(uint16_t colour_word) {
  static constexpr struct { uint8_t code, number; } kColours[] = {
      {3, 6}, {4, 15}, {7, 3}, {8, 2}, {11, 5}, {15, 1}, {16, 4}, {23, 7},
      {35, 13}, {39, 10}, {40, 9}, {43, 12}, {47, 8}, {48, 11}, {55, 14}};
  if ((colour_word & 0x8000) == 0) return -1;
  if ((colour_word & 0x4000) != 0) return 16 + (colour_word & 0xFF);
  const uint8_t code = colour_word & 0x3F;
  for (const auto& entry : kColours)
    if (entry.code == code) return entry.number;
  return 0;
}
