/*
 * Cuts the program name out of a request's padded field and brings it to ANSI. call_request_name
 * picks one of three ways by the caller's code set: the maker's code sets and Unicode are
 * converted, other fields are copied as bytes. CALL_NATIONAL_NAME changes the padding that ends
 * the name, from a single-byte space to a two-byte one. Unicode failures come back in CallName,
 * while a failed maker conversion ends the run.
 */
#include "runtime/core/calls/call_request_name.h"

#include <algorithm>
#include <cstdio>

#include "platform/os/codepages/code_page.h"
#include "runtime/core/core_internal.h"
#include "runtime/core/text/maker_code_set.h"

namespace runcore {
namespace {

constexpr size_t kNameBytes = 255;
constexpr size_t kNationalUnits = 80;
constexpr size_t kUnicodeAnsiBytes = 512;
constexpr size_t kWideUnits = 256;
constexpr uint32_t kNoAnsiForm = 0xFFFFFFFFu;
constexpr uint32_t kNoUnicodeTranslation = 1113;
constexpr uint32_t kMakerNameNotConverted = 82;

std::string_view field_of(const DYNAMIC_CALL_REQUEST* request) {
  if (request->name == nullptr) return {};
  return {request->name, request->length};
}

// Up to the first single space, at most 255 bytes.
std::string_view up_to_space(std::string_view field) {
  field = field.substr(0, kNameBytes);
  return field.substr(0, field.find(' '));
}

// A double-byte or YMK national name ends at the first pair `a b` found in
// steps of two from `start`.
size_t pair_end(std::string_view field, size_t start, char a, char b) {
  // Moving in twos keeps the test on character boundaries, so the last byte of one character and
  // the first of the next are not taken for the pad.
  for (size_t i = start; i + 1 < field.size(); i += 2) {
    if (field[i] == a && field[i + 1] == b) return i;
  }
  return field.size();
}

CallName from_utf16(std::u16string_view wide, size_t ansi_limit) {
  CallName name;
  auto ansi = platform::os::utf16_to_ansi(wide);
  if (!ansi) return {{}, false, kNoAnsiForm};
  name.ansi = ansi->substr(0, ansi_limit);
  return name;
}

CallName unicode_name(const PROGRAM_CONTROL_AREA* area, const DYNAMIC_CALL_REQUEST* request) {
  std::string_view field = field_of(request);
  if ((request->input_flags & CALL_NATIONAL_NAME) == 0) {
    auto wide = platform::os::utf8_to_utf16(up_to_space(field));
    if (!wide || wide->size() > kWideUnits) return {{}, false, kNoUnicodeTranslation};
    return from_utf16(*wide, kNameBytes);
  }
  // Without the 0x20 flag the first byte of a pair is the low one: 41 00 reads as 0x0041. With it,
  // 00 41 gives the same unit.
  bool swapped = (area->national_flags & 0x20) != 0;
  char16_t space = (area->national_flags & 0x80) ? u' ' : u'\u3000';
  std::u16string wide;
  // Reading also stops when fewer than two bytes are left, so an odd last byte is ignored.
  for (size_t i = 0; i + 1 < field.size() && wide.size() < kNationalUnits; i += 2) {
    auto first = static_cast<unsigned char>(field[i]);
    auto second = static_cast<unsigned char>(field[i + 1]);
    auto unit = static_cast<char16_t>(swapped ? (first << 8) | second : (second << 8) | first);
    if (unit == space) break;
    wide += unit;
  }
  return from_utf16(wide, kUnicodeAnsiBytes);
}

CallName maker_code_set_name(PCB* pcb, const PROGRAM_CONTROL_AREA* area, const DYNAMIC_CALL_REQUEST* request) {
  std::string field(field_of(request).substr(0, kNameBytes));
  size_t end;
  if (request->input_flags & CALL_NATIONAL_NAME) {
    // A leading 0x38 is stepped over so that the pairs line up: 38 41 42 40 40 has its pad at
    // offset 3, that byte becomes 29, and the name passed on is 38 41 42 29. A field without
    // padding gets no 29.
    size_t start = !field.empty() && field[0] == '\x38' ? 1 : 0;
    end = pair_end(field, start, '\x40', '\x40');
    // The double-byte run is closed with its shift-in where the padding
    // begins. The caller's field is left as it is: the name is a copy.
    if (end < field.size()) field[end++] = '\x29';
  } else {
    end = field.find('\x40');
  }
  field = field.substr(0, end);
  uint8_t code_set = area->code_set & 0x1F;
  YmkConversion converted = ymk_to_ansi(pcb, code_set, field);
  if (!converted.text) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%x", static_cast<uint32_t>(converted.code));
    issue_message(pcb, kMakerNameNotConverted, {"CALL", converted.failed_step, code});
    // This call does not return, so the code below always has a text to read.
    abnormal_end(pcb, 0, static_cast<int32_t>(kMakerNameNotConverted));
  }
  CallName name;
  name.ansi = converted.text->substr(0, kNameBytes);
  return name;
}

}  // namespace

CallName call_request_name(PCB* pcb, const PROGRAM_CONTROL_AREA* area, const DYNAMIC_CALL_REQUEST* request) {
  // Without an area there is no code set to read and ANSI applies.
  uint8_t code_set = area != nullptr ? area->code_set & 0x1F : CODE_SET_ANSI;
  if (is_maker_code_set(code_set)) return maker_code_set_name(pcb, area, request);
  if (code_set == CODE_SET_UNICODE) return unicode_name(area, request);
  std::string_view field = field_of(request);
  CallName name;
  if (request->input_flags & CALL_NATIONAL_NAME) {
    field = field.substr(0, kNameBytes);
    name.ansi = field.substr(0, pair_end(field, 0, '\x81', '\x40'));
  } else {
    name.ansi = up_to_space(field);
  }
  return name;
}

CallName raw_request_name(const DYNAMIC_CALL_REQUEST* request) {
  CallName name;
  // No space ends the name here. A length of 0x10008 counts as 8, and 300 is cut to 255.
  if (request->name != nullptr) name.ansi.assign(request->name, std::min<size_t>(request->length & 0xFFFF, kNameBytes));
  return name;
}

}  // namespace runcore
