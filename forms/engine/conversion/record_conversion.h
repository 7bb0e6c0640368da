// Record code conversion: the conversion descriptors of a session, their
// set-up from the session's code kinds, and the conversion of one text
// through a descriptor.
//
// A conversion never writes past the room its caller gives: every stage
// works in a buffer sized for the worst growth of that stage (a kana byte
// to two EUC bytes, a supplementary character to three, a byte to four of
// the platform's widest output), and a result that would not fit the
// caller's room ends the call with kConversionNoRoom and nothing written.
#pragma once

#include <cstddef>
#include <cstdint>

#include "forms/platform/text_services.h"

namespace formengine {

// Engine code kinds.
enum CodeKind : uint8_t {
  kKindShiftJis = 1,
  kKindEuc = 2,
  kKindYmkKana = 3,
  kKindYmkAscii = 4,
  kKindYmkAsciiOther = 5,
  kKindYmkKanaSecond = 6,
  kKindEucSecond = 7,
  kKindUnicode = 16,
};

// What the text is.
enum ConversionMode : uint8_t { kModePlain = 0, kModeCharControl = 1, kModeHalfWidth = 2 };

inline constexpr uint8_t kNoSubstitute = 0x01;

// The platform conversion's results this code tells apart: no path for the
// pair, and a library path whose library is not registered.
inline constexpr int32_t kPlatformNoPath = -1;
inline constexpr int32_t kPlatformNotRegistered = -5;
// The result would not fit the caller's room.
inline constexpr int32_t kConversionNoRoom = -7;

// One conversion direction. The Unicode path passes the two code sets to
// the platform's conversion; the byte path derives them from the kinds.
struct CodeConvDesc {
  uint8_t from;
  uint8_t to;
  uint8_t mode;
  const uint8_t* source;
  int32_t source_length;
  uint8_t* target;
  int32_t result_length;
  uint8_t options[2];             // options[0] kNoSubstitute: a character that cannot be converted fails
  uint8_t source_code_set;
  uint8_t target_code_set;
  uint16_t reserved;              // 0xFFFF
  int32_t substitutions;
};

// The session's substitution characters.
struct Substitutes {
  uint8_t wide[4];
  uint8_t wide_length;
  uint8_t narrow[4];
  uint8_t narrow_length;
};

// The descriptors kept in the session block.
struct SessionCodes {
  CodeConvDesc record_out;
  CodeConvDesc form_out;
  CodeConvDesc system_out;
  CodeConvDesc record_printer;
  CodeConvDesc printer_file;
  CodeConvDesc work;
  Substitutes substitutes;
  // The device's code is the record code and the character-control
  // setting is on: blanks of character-control data stay single.
  uint8_t keep_blank_pairs;
  uint8_t ucs2_byte_order;        // 1: the session's UCS-2 is little-endian
};

// The code kinds a session's conversions are set up from.
struct CodeKinds {
  uint8_t session;                // as adjusted for the device
  uint8_t output;
  uint8_t system;
  uint8_t printer_file;
  uint8_t ucs2_little_endian;
  int32_t byte_order;             // the output's byte-order code (6 or other)
};

// The Unicode path's code set of UCS-2 in the session's byte order.
uint8_t session_ucs2_code_set(uint8_t ucs2_little_endian);
// True for the EBCDIC (YMK) code kinds.
bool is_ebcdic_kind(uint8_t kind);
// True for the EUC code kinds.
bool is_euc_kind(uint8_t kind);

// Fills the descriptors and the substitution characters for a session.
void setup_code_conversions(SessionCodes* codes, const CodeKinds& kinds);

// The mark printed for a character that cannot be converted to Unicode
// output, in the output's byte order (code 6 or other).
void failed_conversion_mark(int32_t byte_order, uint8_t mark[4]);

// Converts `length` bytes through `desc` (its from, to, mode and code
// sets) into target, at most `room` bytes. 0, the platform's negative
// result, or kConversionNoRoom. Fills desc->result_length and
// desc->substitutions.
int32_t convert_text(ExZqTbl* module, const SessionCodes& codes, CodeConvDesc* desc, const uint8_t* source,
                     size_t length, uint8_t* target, size_t room);

// The room a conversion of `length` bytes can need at most.
size_t conversion_room(size_t length);

}  // namespace formengine
