// ExZqCodStrConv: one request record, the path chosen by the source and
// target code sets, the counts filled in by the path's leaves.
#include <cstring>
#include <utility>

#include "forms/platform/codesets/chained_paths.h"
#include "forms/platform/text_services.h"

namespace printplatform {
namespace {

bool is_ucs2(uint8_t code) { return code == kCodeUcs2Big || code == kCodeUcs2Little; }
bool is_system(uint8_t code) { return code == kCodeShiftJis || code == kCodeSystem; }
bool is_euc(uint8_t code) { return code == kCodeEuc || code == kCodeEucSecond; }
// This is a range test, so it holds only while the EBCDIC codes lie in one unbroken run from
// kCodeEbcdicKana to kCodeEbcdicAscii.
bool is_ebcdic(uint8_t code) { return code >= kCodeEbcdicKana && code <= kCodeEbcdicAscii; }

// run_path relies on this gate. Its last block tests no source code and treats what is left as
// Extended Unicode, so a code admitted here needs its own branch there.
bool known_source(uint8_t code) {
  return is_system(code) || is_euc(code) || is_ebcdic(code) || is_ucs2(code) || code == kCodeUtf8 ||
         code == kCodeExtendedUnicode;
}

// The library key of a source code set.
uint32_t library_key(uint8_t code) {
  if (is_euc(code)) return 0x10005;
  // slot_of maps these keys to slots: 0x10005 to slot 1, 0x20005 to slot 2 and 0x40005 to slot 3.
  // Every EBCDIC set but the Kana one shares slot 3.
  return code == kCodeEbcdicKana ? 0x20005 : 0x40005;
}

int32_t byte_copy(const uint8_t* source, size_t length, Output out, Counts& counts) {
  // The length test keeps a null source with length 0 away from memmove, which may not be given
  // null even for no bytes.
  if (length > 0) std::memmove(out.bytes, source, length);
  // The terminator goes past the copied bytes and is not counted, so the target must hold length +
  // 1 bytes.
  out.bytes[length] = 0;
  counts.produced = counts.consumed = static_cast<uint32_t>(length);
  return 0;
}

// An odd last byte is no unit: it is neither copied nor counted.
int32_t ucs2_copy(const uint8_t* source, size_t length, bool swap, Output out, Counts& counts) {
  // Clearing bit 0 rounds down to whole units: a length of 5 copies and counts 4.
  const size_t even = length & ~size_t{1};
  if (even > 0) std::memmove(out.bytes, source, even);
  if (swap) {
    for (size_t at = 0; at < even; at += 2) std::swap(out.bytes[at], out.bytes[at + 1]);
  }
  // A UCS-2 terminator takes two bytes, so the target must hold even + 2.
  out.bytes[even] = out.bytes[even + 1] = 0;
  counts.produced = counts.consumed = static_cast<uint32_t>(even);
  return 0;
}

int32_t ucs2_source_to_system(ExZqTbl* context, const uint8_t* source, size_t length, bool native,
                              Substitution substitution, Output out, Counts& counts) {
  counts = {};
  if (length == 0) return 0;
  // Source in the other byte order is first swapped into conversion area 2, which overwrites what
  // that area held. native_copy gives null when the source is longer than the area, and the result
  // is then kNothingProduced. From here on the units are in platform order, hence the fixed true
  // passed to ucs2_to_system.
  if (!native) {
    source = native_copy(reinterpret_cast<uint8_t*>(context->conversion_areas[2]), source, length);
    if (source == nullptr) return kNothingProduced;
  }
  return ucs2_to_system(source, length, true, substitution, out, counts);
}

// A library conversion, then a UCS-2 leaf from the intermediate area.
template <typename Second>
int32_t library_chain(ExZqTbl* context, uint8_t code, const uint8_t* source, size_t length,
                      Substitution substitution, Counts& counts, Second&& second) {
  return chained(
      context, length, counts,
      [&](Output area, Counts& c) {
        // The intermediate text is asked for in platform order. The second leaves that run_path
        // hands in are therefore also called with native = true, and the two must be changed
        // together.
        return library_to_ucs2(context, library_key(code), source, length, true, substitution, area, c);
      },
      second);
}

int32_t run_path(ExZqTbl* context, uint8_t from, uint8_t to, const uint8_t* source, size_t length,
                 Substitution substitution, Output out, Counts& counts) {
  const bool to_ucs2 = is_ucs2(to);
  // For a target that is not UCS-2 this is false and carries no meaning; it is read only in the
  // branches where to_ucs2 holds.
  const bool native = to_ucs2 && to == kCodeUcs2Little;
  if (is_system(from)) {
    if (to_ucs2) return system_to_ucs2(source, length, native, out, counts);
    if (to == kCodeUtf8) return system_to_utf8(context, source, length, substitution, out, counts);
    if (to == kCodeExtendedUnicode) return system_to_extended(context, source, length, substitution, out, counts);
    // Both sides must be kCodeSystem. A kCodeShiftJis source or target falls through to
    // kNotProvided, although is_system groups the two codes elsewhere.
    if (from == kCodeSystem && to == kCodeSystem) return byte_copy(source, length, out, counts);
    return kNotProvided;
  }
  if (is_euc(from) || is_ebcdic(from)) {
    if (to_ucs2) return library_to_ucs2(context, library_key(from), source, length, native, substitution, out, counts);
    // Only the EUC sets reach UTF-8 through the library; an EBCDIC source passes this test by and
    // ends in kNotProvided.
    if (to == kCodeUtf8 && is_euc(from)) {
      return library_chain(context, from, source, length, substitution, counts,
                           [&](const uint8_t* u, size_t n, Counts& c) { return ucs2_to_utf8(context, u, n, true, out, c); });
    }
    if (to == kCodeExtendedUnicode) {
      return library_chain(context, from, source, length, substitution, counts, [&](const uint8_t* u, size_t n, Counts& c) {
        return ucs2_to_extended(context, u, n, true, out, c);
      });
    }
    return kNotProvided;
  }
  if (is_ucs2(from)) {
    const bool source_native = from == kCodeUcs2Little;
    if (is_system(to)) return ucs2_source_to_system(context, source, length, source_native, substitution, out, counts);
    // Both codes are UCS-2 here, so unequal codes mean opposite byte orders and the pairs have to
    // be swapped.
    if (to_ucs2) return ucs2_copy(source, length, from != to, out, counts);
    if (to == kCodeUtf8) return ucs2_to_utf8(context, source, length, source_native, out, counts);
    if (to == kCodeExtendedUnicode) return ucs2_to_extended(context, source, length, source_native, out, counts);
    return kNotProvided;
  }
  if (from == kCodeUtf8) {
    if (is_system(to)) return utf8_to_system(context, source, length, substitution, out, counts);
    if (to_ucs2) return utf8_to_ucs2_substituting(source, length, native, substitution, out, counts);
    if (to == kCodeUtf8) return byte_copy(source, length, out, counts);
    if (to == kCodeExtendedUnicode) return utf8_to_extended(context, source, length, substitution, out, counts);
    return kNotProvided;
  }
  // Extended Unicode.
  if (to_ucs2) return extended_to_ucs2(context, source, length, native, out, counts);
  if (to == kCodeUtf8) return extended_to_utf8(context, source, length, substitution, out, counts);
  if (to == kCodeExtendedUnicode) return byte_copy(source, length, out, counts);
  // This compares with kCodeSystem alone, so kCodeShiftJis is refused here, while UCS-2 and UTF-8
  // sources accept it through is_system.
  if (to == kCodeSystem) return extended_to_system(context, source, length, substitution, out, counts);
  return kNotProvided;
}

}  // namespace

}  // namespace printplatform

using namespace printplatform;

// A substitution form other than 0 and 1 is refused with -1, as is UTF-8 to
// the EUC sets (the other sources give -1 there too).
PRINTPLATFORM_API int32_t ExZqCodStrConv(ExZqTbl* context, ZqCodConvRequest* request) {
  Substitution substitution;
  // The form is looked at only when the switch is 1; with any other switch value an unknown form
  // is not refused.
  if (request->substitution_switch == 1) {
    if (request->substitution_form == 0) {
      substitution = {request->single_substitute, 1};
    } else if (request->substitution_form == 1) {
      substitution = {request->double_substitute, 2};
    } else {
      return kNotProvided;
    }
  }
  if (!known_source(request->source_code)) return kNotProvided;
  // The refusals above return before this line and leave the record's old counts in place. An
  // unsupported target is found later, in run_path, when the counts have already been cleared.
  request->produced = request->consumed = 0;
  Counts counts;
  // kUnbounded turns off the room tests in the leaves, so the caller must size the target for the
  // longest result plus its terminator: ten ASCII bytes of UTF-8 turned into UCS-2 need 22 bytes.
  const int32_t result = run_path(context, request->source_code, request->target_code, request->source,
                                  request->source_length, substitution, Output{request->target, kUnbounded}, counts);
  request->produced = counts.produced;
  request->consumed = counts.consumed;
  return result;
}
