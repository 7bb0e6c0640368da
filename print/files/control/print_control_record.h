// Print control records: the fixed-layout character records a program writes
// to a print file instead of a line, to set its page format. "I1" holds the
// print control information (basic layout, MODE '0', at least 61 bytes;
// extended layout, MODE '1', at least 100 bytes); "S1" is an overlay list of
// up to 16 names. The checks give the 1-based number of the first offending
// field's name in PCR_FIELD_NAMES; the conversion builds the big-endian
// EBCDIC HostControlBlock.
#pragma once

#include <cstdint>
#include <string_view>

#include "print/files/printfiles.h"

namespace printfiles {

// The ten-character names callers put into a file's error detail, by result
// number 1-30 (element 0 unused).
extern const char* const PCR_FIELD_NAMES[31];

// Field offsets and lengths of an "I1" record.
namespace i1 {
inline constexpr uint32_t kId = 0, kMode = 2, kFovl = 3, kRno = 7, kCno = 10, kFcb = 13, kFid = 17, kCmod = 25,
                          kSno = 29, kTno = 32, kForm = 33, kBasicReserved = 37, kXtb = 37, kLoad = 53,
                          kOstk = 54, kPfrm = 55, kSize = 57, kHop = 60, kStk = 62, kSide = 64, kPost = 65,
                          kPrta = 66, kBind = 67, kWdth = 71, kOfst = 75, kDocInfo = 91, kTailReserved = 95,
                          kExtendedEnd = 100;
inline constexpr uint32_t kBasicLength = 61;
inline constexpr uint32_t kExtendedLength = 100;
}  // namespace i1

// Field offsets of an "S1" record: n names of four characters from 9.
namespace s1 {
inline constexpr uint32_t kReserved = 3, kCount = 6, kNames = 9;
inline constexpr uint32_t kMinimumLength = 9;
inline constexpr int kMostNames = 16;
}  // namespace s1

// A field of the record: its bytes as a view.
struct RecordField {
  const uint8_t* bytes;
  uint32_t length;
  bool blank() const;                   // every byte a space
  bool all_nul() const;                 // every byte zero
  bool digits() const;                  // every byte '0'-'9'
  int32_t value() const;                // decimal value of a digit field
  bool is(std::string_view text) const; // exactly these characters
  bool in_range(int32_t low, int32_t high) const { return digits() && value() >= low && value() <= high; }
};

inline RecordField field_at(const uint8_t* record, uint32_t offset, uint32_t length) {
  return RecordField{record + offset, length};
}

// The two bits of one BIND letter: U 0, D 1, R 2, L 3; -1 for any other
// character.
int32_t bind_letter_code(uint8_t letter);

// The byte of a BIND code ("LLUU" ... "DDRR"), or -1 when the four
// characters are no code.
int32_t bind_direction_byte(RecordField bind);

// The rules a GDI print file's form set-up puts in place of three of the
// checks: SIZE and DOC-INFO are looked up as runtime options, and WDTH and
// OFST are checked in another order. Each lookup answers what the option
// service answers for "@PRN_FormName_" + SIZE or "@ZEV_DocumentName_" +
// DOC-INFO: below 0 not set, else the value's length.
struct FormSetupRules {
  int32_t (*paper_option)(void* context, RecordField size);
  int32_t (*document_option)(void* context, RecordField doc_info);
  void* context;
};

// The first failing check of a record, or PCR_VALID; with `rules`, the form
// set-up's rules for SIZE, WDTH, OFST and DOC-INFO.
PrintControlResult check_print_control_record(const PrintControlRequest& request,
                                              const FormSetupRules* rules = nullptr);

// Converts a record that passed its checks as the request's flags ask:
// PCR_VALID, PCR_CONVERTED_WITH_SUBSTITUTES, or PCR_OUTPUT_TOO_SMALL with the
// output area untouched.
PrintControlResult convert_print_control_record(const PrintControlRequest& request);

}  // namespace printfiles
