// The conversion descriptors of a session and the conversion of one text:
// the Unicode path (a UCS-2 side) hands the descriptor's code sets to the
// platform's conversion; the byte path prepares the characters first and
// converts between the kinds' own code sets, through UCS-2 when the
// platform has no direct path for the pair.
#include "forms/engine/conversion/record_conversion.h"

#include <cstring>
#include <utility>

#include "forms/engine/conversion/byte_preparation.h"
#include "forms/engine/session/session_accessors.h"

namespace formengine {
namespace {

constexpr uint8_t kSetUcs2Big = printplatform::kCodeUcs2Big;
constexpr uint8_t kSetUcs2Little = printplatform::kCodeUcs2Little;
constexpr uint8_t kSetExtended = printplatform::kCodeExtendedUnicode;
constexpr uint8_t kSetSystem = printplatform::kCodeSystem;

CodeConvDesc descriptor(uint8_t from, uint8_t to, uint8_t source_set, uint8_t target_set) {
  CodeConvDesc desc{};
  desc.from = from;
  desc.to = to;
  desc.source_code_set = source_set;
  desc.target_code_set = target_set;
  desc.reserved = 0xFFFF;
  return desc;
}

// A kind's code set; UCS-2 in the session's byte order.
uint8_t kind_code_set(uint8_t kind, uint8_t ucs2_set) { return kind == kKindUnicode ? ucs2_set : Zqccm_ConvCodeToId(kind); }

// The Unicode path's target: extended Unicode for Unicode output.
uint8_t output_code_set(uint8_t kind) { return kind == kKindUnicode ? kSetExtended : Zqccm_ConvCodeToId(kind); }

void set_substitutes(Substitutes* substitutes, uint8_t kind, int32_t byte_order) {
  *substitutes = {};
  auto wide = [&](uint8_t a, uint8_t b) {
    substitutes->wide[0] = a;
    substitutes->wide[1] = b;
    substitutes->wide_length = 2;
  };
  switch (kind) {
    case kKindShiftJis: wide(0x81, 0x51); break;
    case kKindEuc: case kKindEucSecond: wide(0xA1, 0xB2); break;
    case kKindYmkKana: case kKindYmkAscii: case kKindYmkAsciiOther: wide(0xA1, 0xB2); break;
    case kKindUnicode:
      failed_conversion_mark(byte_order, substitutes->wide);
      substitutes->wide_length = 4;
      break;
    default: return;
  }
  const bool ebcdic = kind >= kKindYmkKana && kind <= kKindYmkAsciiOther;
  substitutes->narrow[0] = ebcdic ? 0x6D : '_';
  substitutes->narrow_length = 1;
}

int32_t platform_convert(ExZqTbl* module, uint8_t source_set, uint8_t target_set, const uint8_t* source,
                         size_t length, const Substitutes* substitutes, ByteText& out) {
  out.assign(conversion_room(length), 0);
  ZqCodConvRequest request{};
  request.source_code = source_set;
  request.target_code = target_set;
  request.source = source;
  request.source_length = static_cast<uint32_t>(length);
  request.target = out.data();
  if (substitutes != nullptr && substitutes->narrow_length == 1) {
    request.substitution_switch = 1;
    request.single_substitute[0] = substitutes->narrow[0];
  }
  const int32_t result = ExZqCodStrConv(module, &request);
  out.resize(result == 0 ? request.produced : 0);
  return result;
}

const Substitutes* substitutes_of(const SessionCodes& codes, const CodeConvDesc& desc) {
  return (desc.options[0] & kNoSubstitute) != 0 ? nullptr : &codes.substitutes;
}

bool is_ucs2_set(uint8_t set) { return set == kSetUcs2Big || set == kSetUcs2Little; }

int32_t byte_path(ExZqTbl* module, const SessionCodes& codes, const CodeConvDesc& desc, ByteText text,
                  ByteText& out) {
  blank_zero_bytes(desc.from, text);
  if (desc.mode == kModeCharControl && codes.keep_blank_pairs == 0) join_blank_pairs(desc.from, text);
  const bool euc_source = is_euc_kind(desc.from) || desc.from == kKindShiftJis;
  if (is_euc_kind(desc.to)) {
    if (desc.mode == kModeHalfWidth && euc_source) {
      out = with_euc_prefixes(kModeHalfWidth, text);
      return 0;
    }
    if (desc.mode == kModeCharControl && is_euc_kind(desc.from)) {
      out = with_euc_prefixes(kModeCharControl, text);
      return 0;
    }
    // The platform has no path into EUC; Shift JIS reaches it by the shift coding.
    if (desc.from == kKindShiftJis) {
      out = shift_jis_as_euc(text);
      return 0;
    }
  }
  // EUC text keeps its single shifts: the library reads standard EUC, in
  // which a kana byte without its 0x8E is no character.
  if (desc.from == desc.to) {
    out = std::move(text);
    return 0;
  }
  const uint8_t source_set = Zqccm_ConvCodeToId(desc.from);
  const uint8_t target_set = Zqccm_ConvCodeToId(desc.to);
  const int32_t direct = platform_convert(module, source_set, target_set, text.data(), text.size(),
                                          substitutes_of(codes, desc), out);
  if (direct != kPlatformNoPath) return direct;
  ByteText ucs2;
  const int32_t first = platform_convert(module, source_set, kSetUcs2Little, text.data(), text.size(),
                                         substitutes_of(codes, desc), ucs2);
  if (first != 0) return first;
  return platform_convert(module, kSetUcs2Little, target_set, ucs2.data(), ucs2.size(), substitutes_of(codes, desc), out);
}

int32_t unicode_path(ExZqTbl* module, const SessionCodes& codes, const CodeConvDesc& desc, ByteText text,
                     ByteText& out) {
  if (is_ucs2_set(desc.source_code_set)) {
    // A zero unit becomes a blank unit of the source's byte order.
    const bool little = desc.source_code_set == kSetUcs2Little;
    for (size_t at = 0; at + 1 < text.size(); at += 2) {
      if (text[at] == 0 && text[at + 1] == 0) text[little ? at : at + 1] = 0x20;
    }
  } else {
    blank_zero_bytes(desc.from, text);
  }
  return platform_convert(module, desc.source_code_set, desc.target_code_set, text.data(), text.size(),
                          substitutes_of(codes, desc), out);
}

// Room for a text's working copy kept between the conversions of a thread
// (no more than kKeptRoom bytes of it).
constexpr size_t kKeptRoom = 64 * 1024;
thread_local ByteText spare_text;

}  // namespace

bool is_ebcdic_kind(uint8_t kind) { return kind >= kKindYmkKana && kind <= kKindYmkKanaSecond; }
bool is_euc_kind(uint8_t kind) { return kind == kKindEuc || kind == kKindEucSecond; }

uint8_t session_ucs2_code_set(uint8_t ucs2_little_endian) {
  return ucs2_little_endian == 1 ? kSetUcs2Little : kSetUcs2Big;
}

void failed_conversion_mark(int32_t byte_order, uint8_t mark[4]) {
  static constexpr uint8_t kOrderSix[4] = {0xFF, 0x21, 0xFF, 0x3F};
  static constexpr uint8_t kOther[4] = {0xFF, 0x21, 0x3F, 0xFF};
  std::memcpy(mark, byte_order == 6 ? kOrderSix : kOther, 4);
}

void setup_code_conversions(SessionCodes* codes, const CodeKinds& kinds) {
  const uint8_t ucs2 = session_ucs2_code_set(kinds.ucs2_little_endian);
  codes->record_out = descriptor(kinds.session, kinds.output, kind_code_set(kinds.session, ucs2),
                                 output_code_set(kinds.output));
  codes->form_out = descriptor(kinds.session, kinds.output, kind_code_set(kinds.session, ucs2),
                               output_code_set(kinds.output));
  codes->system_out = descriptor(kinds.system, kinds.output, kSetSystem, kSetExtended);
  codes->record_printer = descriptor(kinds.session, kinds.printer_file, kind_code_set(kinds.session, ucs2),
                                     kind_code_set(kinds.printer_file, ucs2));
  const uint8_t printer_set = kinds.printer_file == kKindEuc ? 1 : kinds.printer_file == kKindShiftJis ? 0 : 8;
  codes->printer_file = descriptor(kinds.printer_file, 0, printer_set, 0);
  codes->work = {};
  codes->work.reserved = 0xFFFF;
  codes->ucs2_byte_order = kinds.ucs2_little_endian;
  set_substitutes(&codes->substitutes, kinds.session, kinds.byte_order);
}

size_t conversion_room(size_t length) { return 4 * length + 8; }

int32_t convert_text(ExZqTbl* module, const SessionCodes& codes, CodeConvDesc* desc, const uint8_t* source,
                     size_t length, uint8_t* target, size_t room) {
  desc->result_length = 0;
  desc->substitutions = 0;
  desc->source = source;
  desc->source_length = static_cast<int32_t>(length);
  desc->target = target;
  // The working copy takes the thread's spare room, and the result's room
  // becomes the spare again (a text left unchanged is its own result).
  ByteText text = std::move(spare_text);
  text.assign(source, source + length);
  ByteText out;
  const bool unicode = desc->from == kKindUnicode || desc->to == kKindUnicode;
  const int32_t result = unicode ? unicode_path(module, codes, *desc, std::move(text), out)
                                 : byte_path(module, codes, *desc, std::move(text), out);
  const bool fits = out.size() <= room;
  if (result == 0 && fits) {
    if (!out.empty()) std::memcpy(target, out.data(), out.size());
    desc->result_length = static_cast<int32_t>(out.size());
  }
  if (out.capacity() <= kKeptRoom) spare_text = std::move(out);
  if (result != 0) return result;
  return fits ? 0 : kConversionNoRoom;
}

}  // namespace formengine
