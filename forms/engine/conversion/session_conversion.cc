// The session's conversion calls over its descriptors.
#include "forms/engine/conversion/session_conversion.h"

#include <cstring>
#include <utility>

#include "forms/engine/devices/device_dispatch.h"
#include "forms/engine/pdf/pdf_chars.h"
#include "forms/engine/printer/codes/output_code.h"
#include "forms/engine/result/log_glue.h"
#include "forms/engine/session/session_accessors.h"

namespace formengine {
namespace {

// Works on its own copy of the descriptor, because convert_text writes lengths and buffer pointers
// into it and the session's stored descriptors must stay as set up. On failure *produced is 0 and
// the caller gets convert_text's code unchanged.
int32_t traced(Zelct* session, CodeConvDesc desc, const char* caller, const uint8_t* source, size_t length,
               uint8_t* target, size_t room, size_t* produced) {
  const int32_t result = convert_text(session->module, session->codes, &desc, source, length, target, room);
  *produced = result == 0 ? static_cast<size_t>(desc.result_length) : 0;
  if (result != 0 && session->error_context != nullptr) {
    ZqLogEnt_CallTrace(session->error_context->log, __FILE__, __LINE__, caller, session->error_context,
                       "zqfcd000_cdcnv", static_cast<uint32_t>(result));
  }
  return result;
}

// The application's code kind as a code set of the Unicode path.
uint8_t application_code_set(uint8_t kind) { return kind == 1 ? 0 : kind == kKindUnicode ? 8 : 1; }

bool unicode_output(const Zelct* session) { return session->codes.record_out.to == kKindUnicode; }

// Converts one character to Unicode output; false when it cannot be.
bool to_unicode(Zelct* session, const uint8_t* source, size_t length, uint8_t* out, size_t* produced) {
  CodeConvDesc desc = session->codes.record_out;
  desc.mode = kModePlain;
  // Without substitutes a character that cannot be converted comes back as a failure, so zqfcd_ank
  // and zqfcd_jpn can write their own mark.
  desc.options[0] = kNoSubstitute;
  // The longest input is the four-byte framed pair of zqfcd_jpn, for which conversion_room allows
  // 4 * 4 + 8 = 24 bytes.
  uint8_t buffer[64];
  // An empty result counts as failure too, and out is written only on success, with at most 16
  // bytes.
  if (convert_text(session->module, session->codes, &desc, source, length, buffer, sizeof buffer) != 0 ||
      desc.result_length <= 0 || desc.result_length > 16)
    return false;
  std::memcpy(out, buffer, static_cast<size_t>(desc.result_length));
  *produced = static_cast<size_t>(desc.result_length);
  return true;
}

// The room of a single character's output (zqfcd_ank, zqfcd_jpn).
constexpr size_t kCharacterRoom = 16;

// One character of the record code converted for a device that does not
// print Unicode: the PDF device by its own converters, the Windows printer
// by those its code hooks choose. The XLSX book and the other stream
// devices take the character as it is (their libraries are given the
// record's code). The bytes written; 0 when a converter gave nothing.
size_t device_character(Zelct* session, const uint8_t* source, size_t length, bool wide, uint8_t* out) {
  Ditbl* ditbl = session->ditbl;
  void* work = session->device_work;
  const CodeConvDesc& codes = session->codes.record_out;
  const uint8_t type = session->prinf != nullptr ? session->prinf->device_type : 0;
  // Without a device table or work area both converter branches are passed over and the character
  // is copied, so the result is then `length`, not 0.
  if (ditbl != nullptr && work != nullptr && type == kTypePdf) {
    PdfConversion r{codes.from, codes.to, source, static_cast<uint32_t>(length), out, kCharacterRoom, 0};
    (wide ? zqpdf_jpn : zqpdf_ank)(ditbl, static_cast<PdfDevtbl*>(work), &r);
    return r.written;
  }
  if (ditbl != nullptr && work != nullptr && !stream_device(ditbl)) {
    CodeRequest r{codes.from, codes.to, source, static_cast<int32_t>(length), out, 0, 0, kCharacterRoom};
    (wide ? convert_jpn : convert_ank)(ditbl, static_cast<WinDevtbl*>(work), &r);
    return r.result_length > 0 ? static_cast<size_t>(r.result_length) : 0;
  }
  std::memcpy(out, source, length);
  return length;
}

void trace_character(Zelct* session, const char* routine) {
  if (session->error_context == nullptr) return;
  ZqLogEnt_CallTrace(session->error_context->log, __FILE__, __LINE__, routine, session->error_context,
                     "ExZqCodStrConv", 0);
}

}  // namespace

int32_t zqfcd_callreccnv(Zelct* session, uint8_t selector, uint8_t mode, const uint8_t* source, size_t length,
                         uint8_t* target, size_t room, size_t* produced) {
  CodeConvDesc desc = session->codes.record_out;
  desc.mode = mode;
  const uint8_t ucs2 = session_ucs2_code_set(session->codes.ucs2_byte_order);
  // For Unicode records the mode decides how the source is read: character-control data as UCS-2
  // in the session's byte order, the rest through code set 8.
  if (desc.from == kKindUnicode) desc.source_code_set = mode == kModeCharControl ? ucs2 : 8;
  // Kind and code set change together: the byte path goes by `to`, the Unicode path by
  // target_code_set.
  if (selector == kToSystem) {
    desc.to = session->codes.system_out.from;
    desc.target_code_set = printplatform::kCodeSystem;
  } else if (selector == kToShiftJis) {
    desc.to = kKindShiftJis;
    desc.target_code_set = printplatform::kCodeShiftJis;
  } else if (selector != kToOutput) {
    // Any other selector keeps the record's kind. A Shift JIS text then has from and to both 1, so
    // the byte path blanks its zero bytes, may join its blank pairs and returns it without calling
    // the platform.
    desc.to = desc.from;
    desc.target_code_set = application_code_set(desc.from);
  }
  return traced(session, desc, "zqfcd_callreccnv", source, length, target, room, produced);
}

int32_t zqfcd_callmedcnv(Zelct* session, const uint8_t* source, size_t length, uint8_t* target, size_t room,
                         size_t* produced) {
  CodeConvDesc desc = session->codes.form_out;
  // On the byte path the kind alone selects the source code set, and kind 3 also makes zero bytes
  // turn into 0x40.
  if (session->prinf != nullptr && session->prinf->device_type == kTypeSia) desc.from = kKindYmkKana;
  return traced(session, desc, "zqfcd_callmedcnv", source, length, target, room, produced);
}

int32_t zqfcd_syscnvbuff(Zelct* session, const uint8_t* source, size_t length, uint8_t* target, size_t room,
                         size_t* produced) {
  CodeConvDesc desc = session->codes.system_out;
  if (session->prinf != nullptr && session->prinf->device_type == kTypeSia) {
    desc.to = kKindYmkKana;
    desc.target_code_set = Zqccm_ConvCodeToId(kKindYmkKana);
  }
  return traced(session, desc, "zqfcd_syscnvbuff", source, length, target, room, produced);
}

int32_t zqfcd_systoaplcnvbuff(Zelct* session, const uint8_t* source, size_t length, uint8_t* target, size_t room,
                              size_t* produced) {
  CodeConvDesc desc = session->codes.system_out;
  desc.to = session->codes.record_out.from;
  desc.target_code_set = application_code_set(desc.to);
  // Unicode data goes back in the session's UCS-2 byte order, replacing the 8 just chosen by
  // application_code_set.
  if (desc.to == kKindUnicode) desc.target_code_set = session_ucs2_code_set(session->codes.ucs2_byte_order);
  return traced(session, desc, "zqfcd_systoaplcnvbuff", source, length, target, room, produced);
}

int32_t zqfcd_medtoreccnvbuff(Zelct* session, const uint8_t* source, size_t length, uint8_t* target, size_t room,
                              size_t* produced) {
  CodeConvDesc desc = session->codes.form_out;
  desc.to = session->codes.record_out.from;
  // setup_code_conversions gives form_out and record_out the same source kind, so the text is
  // written in the code set it was read in; outside Unicode, byte_path then just blanks zero
  // bytes.
  desc.target_code_set = desc.source_code_set;
  return traced(session, desc, "zqfcd_medtoreccnvbuff", source, length, target, room, produced);
}

int32_t zqfcd_pflcnvbuff(Zelct* session, uint8_t to, const uint8_t* source, size_t length, uint8_t* target,
                         size_t room, size_t* produced) {
  CodeConvDesc desc = session->codes.printer_file;
  // The descriptor is set up without a target, so it is chosen here. Values of `to` other than 2
  // and 3 mean the record's kind: to = 1 in an EUC session gives EUC.
  desc.to = to == kKindEuc || to == kKindYmkKana ? to : session->codes.record_out.from;
  desc.target_code_set = desc.to == kKindUnicode ? session_ucs2_code_set(session->codes.ucs2_byte_order)
                                                 : Zqccm_ConvCodeToId(desc.to);
  return traced(session, desc, "zqfcd_pflcnvbuff", source, length, target, room, produced);
}

// The result is never 0, and out needs room for 16 bytes on either path.
size_t zqfcd_ank(Zelct* session, uint8_t character, uint8_t* out) {
  if (!unicode_output(session)) {
    const size_t produced = device_character(session, &character, 1, false, out);
    if (produced != 0) return produced;
    trace_character(session, "zqfcd_ank");
    out[0] = '_';
    return 1;
  }
  const uint8_t code_set = Zqccm_ConvCodeToId(session->codes.record_out.from);
  const bool through_converters = session->ditbl != nullptr && (session->ditbl->flags & kDitblEbcdicThroughConverters) != 0;
  if (!through_converters && (code_set == 2 || code_set == 3)) {
    // One chain of tests, so a byte is changed at most once: 0x5A becomes 0x4F and is not carried
    // on to 0x6A. 0x5B and 0xE0 trade places in code set 3 alone.
    if (character == 0x4F) character = 0x6A;
    else if (character == 0x5A) character = 0x4F;
    else if (code_set == 3 && character == 0x5B) character = 0xE0;
    else if (code_set == 3 && character == 0xE0) character = 0x5B;
  }
  size_t produced = 0;
  if (to_unicode(session, &character, 1, out, &produced)) return produced;
  trace_character(session, "zqfcd_ank");
  out[0] = '_';
  return 1;
}

size_t zqfcd_jpn(Zelct* session, const uint8_t character[2], uint8_t* out) {
  if (!unicode_output(session)) {
    const size_t produced = device_character(session, character, 2, true, out);
    if (produced != 0) return produced;
    // A converter that gave nothing: the character as it came.
    trace_character(session, "zqfcd_jpn");
    std::memcpy(out, character, 2);
    return 2;
  }
  const uint8_t code_set = Zqccm_ConvCodeToId(session->codes.record_out.from);
  // A lone character carries no shift state, so in code sets 2 to 4 the shift codes mark it as
  // double-byte text: 0x30 0x21 is passed as 0x28 0x30 0x21 0x29.
  uint8_t framed[4] = {0x28, character[0], character[1], 0x29};
  const bool frame = code_set >= 2 && code_set <= 4;
  size_t produced = 0;
  if (to_unicode(session, frame ? framed : character, frame ? 4 : 2, out, &produced)) return produced;
  trace_character(session, "zqfcd_jpn");
  // The mark takes four bytes, 0xFF 0x21 0xFF 0x3F for byte order 6 and 0xFF 0x21 0x3F 0xFF
  // otherwise, where zqfcd_ank writes a single '_'.
  failed_conversion_mark(Zqccm_GetOutByteOrder(session), out);
  return 4;
}

}  // namespace formengine
