// datamanip: the data manipulation nucleus that compiled programs call by
// name for the data work their generated code does not do inline.
//
// Every entry takes the calling program's control area and the address of
// its parameter block. The block lives in the program's data; an entry reads
// it, writes only the result items the block names, and keeps no pointer to
// it. Blocks keep the field order and widths of the compiled layout; their
// addresses are native pointers, so the padding the comments name stands
// where a 4-byte address grew to 8.
//
// The nucleus reaches the runtime core only through the control area (its
// PCB) and the PCB's routine vector; it never links the core.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/core/runcore.h"

#define DATAMANIP_API extern "C" __attribute__((visibility("default")))

// Results shared by the moves, conversions, editing and arithmetic.
enum : int32_t {
  kNucleusDone = 0,
  kNucleusSizeError = 16,      // QTR2EFED, QTR2EFID, QTR3DIDD
  kPowerSizeError = -1,        // QTR3PWDB
};

// Results of the comparisons.
enum : int32_t {
  kCompareLower = -4,
  kCompareEqual = 0,
  kCompareHigher = 4,
};

// ---------------------------------------------------------------- bit moves

// QTR2ABIB, QTR2EBIB: "0"/"1" characters into a bit field.
struct CHARACTERS_TO_BITS {
  const uint8_t* source;
  int32_t source_length;       // characters
  int32_t not_read;
  uint8_t* target;             // first byte of the bit field
  int32_t target_bits;         // 0: nothing to do
  int32_t target_start_bit;    // 0 = the 0x80 bit of the first byte
};
static_assert(sizeof(CHARACTERS_TO_BITS) == 32);

// QTR2IBEB: a bit field into "0"/"1" characters.
struct BITS_TO_CHARACTERS {
  const uint8_t* source;
  int32_t source_bits;
  int32_t source_start_bit;
  uint8_t* target;
  int32_t target_length;       // characters; 0: nothing to do
  int32_t padding;
};
static_assert(sizeof(BITS_TO_CHARACTERS) == 32);

// QTR2IBIB: a bit field into a bit field.
struct BITS_TO_BITS {
  const uint8_t* source;
  int32_t source_bits;
  int32_t source_start_bit;
  uint8_t* target;
  int32_t target_bits;         // 0: nothing to do
  int32_t target_start_bit;
};
static_assert(sizeof(BITS_TO_BITS) == 32);

// ------------------------------------------------------ alphanumeric moves

// QTR2AFIT (a repeated literal) and QTR2EXID (a move with padding).
struct ALPHANUMERIC_MOVE {
  const uint8_t* source;
  int32_t source_length;       // bytes
  int32_t padding;
  uint8_t* target;
  int32_t target_length;       // bytes; 0: nothing to do
  uint8_t flags;               // MOVE_*
  uint8_t pad_byte;            // QTR2EXID without MOVE_TWO_BYTE_PAD
  uint8_t pad_pair[2];         // QTR2EXID with MOVE_TWO_BYTE_PAD
};
static_assert(sizeof(ALPHANUMERIC_MOVE) == 32);
static_assert(offsetof(ALPHANUMERIC_MOVE, flags) == 28);

#define MOVE_JUSTIFIED_RIGHT 0x80
#define MOVE_TWO_BYTE_PAD 0x40

// ------------------------------------------------ display numeric conversions

// QTR2EDEF, QTR2IDEF, QTR2EFEF, QTR2EFED, QTR2EFID. Each operand is an
// address and three shape fields whose meaning depends on its form:
//   zoned or packed: scale (decimal places), digits;
//   external floating: mantissa fraction digits, mantissa length (digits and
//   the point character when EF_HAS_POINT), format flags.
struct DISPLAY_CONVERSION {
  const uint8_t* source;
  uint16_t source_scale;       // scale, or mantissa fraction digits
  uint8_t source_digits;       // digits, or mantissa length
  uint8_t source_flags;        // format flags of a floating source
  int32_t padding_1;
  uint8_t* target;
  int16_t target_scale;        // mantissa fraction digits, or the zoned/packed scale
  uint8_t target_digits;       // mantissa length, or zoned/packed digits
  uint8_t target_flags;        // format flags of a floating target
  int32_t padding_2;
};
static_assert(sizeof(DISPLAY_CONVERSION) == 32);
static_assert(offsetof(DISPLAY_CONVERSION, target_scale) == 24);

// Format flags of an external floating item.
#define EF_HAS_POINT 0x80          // the mantissa holds a decimal point character
#define EF_PLUS_AS_SPACE 0x40      // a positive mantissa is signed with a space
#define EF_EXP_PLUS_AS_SPACE 0x20  // a positive exponent is signed with a space
#define EF_POINT_IS_COMMA 0x10     // DECIMAL-POINT IS COMMA

// ------------------------------------------------------ editing, de-editing

// QTR2EDIT: an alphanumeric or national item into an edited item. The edit
// program is compiled read-only data: a 4-byte entry count, then 5-byte
// entries (a kind byte, a 4-byte count), byte-exact and unaligned.
struct EDIT_MOVE {
  const uint8_t* source;
  int32_t source_length;       // bytes
  int32_t padding_1;
  uint8_t* target;
  int32_t target_length;       // bytes; 0: nothing to do
  int32_t padding_2;
  const uint8_t* edit_program;
  uint8_t flags;               // EDIT_SOURCE_REPEATED
  uint8_t padding_3[7];
};
static_assert(sizeof(EDIT_MOVE) == 48);

#define EDIT_SOURCE_REPEATED 0x80   // a figurative constant or ALL literal
#define EDIT_DATA_POSITIONS 0x80    // kind byte: positions filled from the source
#define EDIT_NATIONAL 0x10          // kind byte: two-byte positions
#define EDIT_INSERT_SPACE 0
#define EDIT_INSERT_SLASH 1
#define EDIT_INSERT_ZERO 2

// QTR2DEDT: a numeric-edited item into a zoned item. The descriptor is
// compiled read-only data: a 2-byte entry count, a flags byte, a byte not
// read, then 2-byte entries (kind, count of positions).
struct DE_EDIT_MOVE {
  const uint8_t* source;
  int32_t not_read;
  int32_t padding_1;
  uint8_t* target;
  int32_t target_digits;
  int32_t padding_2;
  const uint8_t* descriptor;
};
static_assert(sizeof(DE_EDIT_MOVE) == 40);

#define DEDIT_FLOATING_INSERTION 0x80
#define DEDIT_FLOATING_SIGN 0x60
enum : uint8_t {
  DEDIT_IGNORED = 0,
  DEDIT_DECIMAL_POINT = 2,
  DEDIT_DIGITS = 3,
  DEDIT_FLOATING = 4,
  DEDIT_SIGN = 5,
  DEDIT_SIGN_2 = 6,
  DEDIT_CREDIT = 7,
  DEDIT_DEBIT = 8,
};

// ------------------------------------------------------------- comparisons

// QTR2ALIT: an item against a literal repeated to its length.
struct LITERAL_COMPARISON {
  const uint8_t* operand;
  uint32_t operand_length;     // 0: equal
  int32_t padding_1;
  const uint8_t* literal;
  int32_t literal_length;
  int32_t padding_2;
};
static_assert(sizeof(LITERAL_COMPARISON) == 32);

// QTR2PCSC, QTR2SPCN.
struct CHARACTER_COMPARISON {
  const uint8_t* first;
  int32_t first_length;        // bytes
  int32_t padding_1;
  const uint8_t* second;
  int32_t second_length;       // bytes
  uint8_t not_read;
  uint8_t flags;               // COMPARE_*
  uint8_t padding_2[2];
};
static_assert(sizeof(CHARACTER_COMPARISON) == 32);
static_assert(offsetof(CHARACTER_COMPARISON, flags) == 29);

#define COMPARE_FIGURATIVE 0x80    // the second operand's first byte, repeated
#define COMPARE_ALL_LITERAL 0x40   // the second operand, repeated cyclically
#define COMPARE_SPACE_KIND 0x30    // QTR2SPCN: both set = national operands (Unicode)
#define COMPARE_COLLATING 0x08     // QTR2SPCN: by the program collating sequence

// ---------------------------------------------------------- decimal arithmetic

// Packed numbers of fixed size: 16 bytes (31 digits) and 32 bytes (63).
// QTR3MUDD: product (61 digits) = multiplicand (31) x multiplier (last 30).
struct DECIMAL_MULTIPLY {
  const uint8_t* multiplicand;
  const uint8_t* multiplier;
  uint8_t* product;
};

// QTR3DIDD: quotient and remainder of a 60-digit dividend by a 31-digit
// divisor. The remainder (30 digits) is optional.
struct DECIMAL_DIVIDE {
  const uint8_t* dividend;     // 32 bytes, the first three digit positions 0
  const uint8_t* divisor;      // 16 bytes
  uint8_t* quotient;           // 32 bytes
  uint8_t* remainder;          // 16 bytes, or null
  uint8_t flags;               // DIVIDE_SIZE_ERROR_PHRASE
  uint8_t padding[7];
};

#define DIVIDE_SIZE_ERROR_PHRASE 0x80

// QTR3PWDB: result (31 digits) = base (last 30 digits) ** exponent.
struct DECIMAL_POWER {
  const uint8_t* base;         // 16 bytes
  const int32_t* exponent;
  uint8_t* result;             // 16 bytes
  int16_t base_scale;
  int16_t result_scale;
  int16_t precision;           // decimal places kept in intermediate results; at least 15
  int16_t padding;
};

// --------------------------------------------------------------- SEARCH ALL

// One WHEN condition of SEARCH ALL: where the key lies in an occurrence,
// its form, and the argument the compiled code prepared for it.
struct SEARCH_KEY {
  uint8_t search_flags;        // SEARCH_*
  uint8_t attributes;          // KEY_*; the format byte of an external floating key
  uint8_t key_type;            // TYPE_*
  uint8_t argument_type;       // TYPE_*
  int32_t key_offset;          // bytes from the start of an occurrence
  int16_t scale;               // decimal places of the key (negative: to the right of it)
  int16_t key_length;          // bytes
  int32_t padding_1;
  const uint8_t* argument;
  int32_t argument_length;     // bytes
  int32_t padding_2;
};
static_assert(sizeof(SEARCH_KEY) == 32);
static_assert(offsetof(SEARCH_KEY, argument) == 16);

// QTR2SALL: the table and `key_count` SEARCH_KEYs that follow the block.
struct SEARCH_ALL_BLOCK {
  const uint8_t* table;        // the first occurrence
  int32_t occurrence_size;     // bytes from one occurrence to the next
  int32_t occurrence_count;    // the current count; 0 or less: not found
  int32_t key_count;
  int32_t padding;
  int32_t* index;              // receives the found occurrence's byte displacement
  // SEARCH_KEY keys[key_count] follow.
};
static_assert(sizeof(SEARCH_ALL_BLOCK) == 32);

inline const SEARCH_KEY* search_keys(const SEARCH_ALL_BLOCK* block) {
  return reinterpret_cast<const SEARCH_KEY*>(block + 1);
}

#define SEARCH_ASCENDING 0x80
#define SEARCH_FULL_WIDTH_SPACE 0x40   // a full-width space equals two spaces
#define SEARCH_UNSIGNED_ARGUMENT 0x08  // a binary argument is unsigned (with full range)
#define SEARCH_FULL_RANGE 0x06         // either bit: unsigned binary items use their full range

#define KEY_SIGNED 0x08
#define KEY_SIGN_LEADING 0x04
#define KEY_SIGN_SEPARATE 0x02

// Type codes of keys and arguments; any other code is character data.
enum : uint8_t {
  TYPE_BINARY_BIG_ENDIAN = 1,
  TYPE_BINARY_NATIVE = 2,
  TYPE_PACKED = 8,
  TYPE_ZONED = 12,
  TYPE_SINGLE_FLOAT = 16,
  TYPE_DOUBLE_FLOAT = 17,
  TYPE_EXTERNAL_FLOAT = 28,
  TYPE_NATIONAL = 132,
  TYPE_NATIONAL_2 = 148,
  TYPE_NEVER_DIGITS = 192,     // never compared by the unsigned display methods
};

// Results of QTR2SALL.
enum : int32_t {
  kSearchFound = 0,
  kSearchAtEnd = -1,
};

// Results of QTR2SABB: the probed key against the argument.
enum : int32_t {
  kKeyEqual = 0,
  kKeyHigher = 1,
  kKeyLower = 2,
  kKeyNotComparable = -1,      // not a binary kind: never equal
};

// -------------------------------------------------------------- class tests

// QTR2DBCS, QTR2KCLS, QTR2JCLS.
struct CLASS_TEST {
  uint8_t flags;               // CLASS_*
  uint8_t not_read[7];
  const uint8_t* item;
  int32_t length;              // bytes
  int32_t padding;
};
static_assert(sizeof(CLASS_TEST) == 24);

#define CLASS_DOUBLE_BYTE 0x80     // the item is (or may hold) double-byte data
#define CLASS_SPACES_ALLOWED 0x40  // QTR2JCLS: spaces belong to the class

// QTR2UCLS.
struct UNICODE_CLASS_TEST {
  uint8_t kind;                // UCLASS_PLANE or UCLASS_REPERTOIRE in bits 7-6
  uint8_t item_flags;          // UCLASS_NATIONAL
  uint8_t not_read[6];
  const uint8_t* item;
  uint32_t length;             // bytes
  int32_t padding;
};
static_assert(sizeof(UNICODE_CLASS_TEST) == 24);

#define UCLASS_KIND 0xC0
#define UCLASS_PLANE 0x40          // every character in the Basic Multilingual Plane
#define UCLASS_REPERTOIRE 0x80     // and every code unit in the national repertoire
#define UCLASS_NATIONAL 0x80       // UTF-16 in the program's byte order; clear: UTF-8

// Results of the class tests.
enum : int32_t {
  kClassTrue = 0,
  kClassFalse = 4,
};

// ------------------------------------------------------ CSV STRING, UNSTRING

// One sending or receiving item of a CSV statement.
struct CSV_ITEM {
  uint8_t attributes;          // CSV_*
  uint8_t not_read;
  uint16_t scale;              // decimal places of a numeric item
  int32_t offset;              // address relative to the group's base
  int32_t length;              // bytes
};
static_assert(sizeof(CSV_ITEM) == 12);

#define CSV_NATIONAL 0x80
#define CSV_NUMERIC 0x40           // external decimal
#define CSV_SIGNED 0x20
#define CSV_SIGN_LEADING 0x10
#define CSV_SIGN_SEPARATE 0x08

// A list of items: a word not read, the count, then the items.
struct CSV_ITEM_LIST {
  int32_t not_read;
  int32_t count;
  // CSV_ITEM items[count] follow.
};
static_assert(sizeof(CSV_ITEM_LIST) == 8);

inline const CSV_ITEM* csv_items(const CSV_ITEM_LIST* list) {
  return reinterpret_cast<const CSV_ITEM*>(list + 1);
}

struct CSV_ITEM_GROUP {
  uint8_t* base;               // added to every item's offset
  const CSV_ITEM_LIST* items;
};
static_assert(sizeof(CSV_ITEM_GROUP) == 16);

// QTR2STRN: groups of sending items into one CSV record.
struct CSV_STRING {
  uint8_t flags;               // CSV_TAB, CSV_RETURN_EXCEPTIONS
  uint8_t csv_type;            // 1-4; 0: the run's default
  uint8_t not_read[6];
  uint8_t* target;
  int32_t target_length;       // bytes
  int32_t padding_1;
  int64_t* pointer;            // 1 = the first byte
  int32_t group_count;
  int32_t padding_2;
  // CSV_ITEM_GROUP groups[group_count] follow.
};
static_assert(sizeof(CSV_STRING) == 40);

// QTR2UNST: one CSV record into groups of receiving items.
struct CSV_UNSTRING {
  uint8_t flags;               // CSV_TAB, CSV_RETURN_EXCEPTIONS
  uint8_t not_read[7];
  const uint8_t* record;
  int32_t record_length;       // bytes
  int32_t padding_1;
  int64_t* pointer;            // 1 = the first byte
  int64_t* tallying;
  int32_t group_count;
  int32_t padding_2;
  // CSV_ITEM_GROUP groups[group_count] follow.
};
static_assert(sizeof(CSV_UNSTRING) == 48);

template <class Statement>
inline const CSV_ITEM_GROUP* csv_groups(const Statement* block) {
  return reinterpret_cast<const CSV_ITEM_GROUP*>(block + 1);
}

#define CSV_TAB 0x80                  // the separator is the tab character
#define CSV_RETURN_EXCEPTIONS 0x40    // no message, no abnormal end: result 1

// Results of QTR2STRN and QTR2UNST.
enum : int32_t {
  kCsvDone = 0,
  kCsvIncomplete = 1,          // overflow, truncation, or a returned exception
};

// ------------------------------------------------------------------ entries

DATAMANIP_API int32_t QTR2ABIB(const PROGRAM_CONTROL_AREA*, const CHARACTERS_TO_BITS*);
DATAMANIP_API int32_t QTR2EBIB(const PROGRAM_CONTROL_AREA*, const CHARACTERS_TO_BITS*);
DATAMANIP_API int32_t QTR2IBEB(const PROGRAM_CONTROL_AREA*, const BITS_TO_CHARACTERS*);
DATAMANIP_API int32_t QTR2IBIB(const PROGRAM_CONTROL_AREA*, const BITS_TO_BITS*);

DATAMANIP_API int32_t QTR2AFIT(const PROGRAM_CONTROL_AREA*, const ALPHANUMERIC_MOVE*);
DATAMANIP_API int32_t QTR2EXID(const PROGRAM_CONTROL_AREA*, const ALPHANUMERIC_MOVE*);

DATAMANIP_API int32_t QTR2EDEF(const PROGRAM_CONTROL_AREA*, const DISPLAY_CONVERSION*);
DATAMANIP_API int32_t QTR2IDEF(const PROGRAM_CONTROL_AREA*, const DISPLAY_CONVERSION*);
DATAMANIP_API int32_t QTR2EFEF(const PROGRAM_CONTROL_AREA*, const DISPLAY_CONVERSION*);
DATAMANIP_API int32_t QTR2EFED(const PROGRAM_CONTROL_AREA*, const DISPLAY_CONVERSION*);
DATAMANIP_API int32_t QTR2EFID(const PROGRAM_CONTROL_AREA*, const DISPLAY_CONVERSION*);

DATAMANIP_API int32_t QTR2EDIT(const PROGRAM_CONTROL_AREA*, const EDIT_MOVE*);
DATAMANIP_API int32_t QTR2DEDT(const PROGRAM_CONTROL_AREA*, const DE_EDIT_MOVE*);

DATAMANIP_API int32_t QTR2ALIT(const PROGRAM_CONTROL_AREA*, const LITERAL_COMPARISON*);
DATAMANIP_API int32_t QTR2PCSC(const PROGRAM_CONTROL_AREA*, const CHARACTER_COMPARISON*);
DATAMANIP_API int32_t QTR2SPCN(const PROGRAM_CONTROL_AREA*, const CHARACTER_COMPARISON*);

DATAMANIP_API int32_t QTR3MUDD(const PROGRAM_CONTROL_AREA*, const DECIMAL_MULTIPLY*);
DATAMANIP_API int32_t QTR3DIDD(const PROGRAM_CONTROL_AREA*, const DECIMAL_DIVIDE*);
DATAMANIP_API int32_t QTR3PWDB(const PROGRAM_CONTROL_AREA*, const DECIMAL_POWER*);

DATAMANIP_API int32_t QTR2SALL(const PROGRAM_CONTROL_AREA*, const SEARCH_ALL_BLOCK*);
DATAMANIP_API int32_t QTR2SABB(const uint8_t* occurrence, const SEARCH_KEY* key, int32_t kind);

DATAMANIP_API int32_t QTR2DBCS(const PROGRAM_CONTROL_AREA*, const CLASS_TEST*);
DATAMANIP_API int32_t QTR2KCLS(const PROGRAM_CONTROL_AREA*, const CLASS_TEST*);
DATAMANIP_API int32_t QTR2JCLS(const PROGRAM_CONTROL_AREA*, const CLASS_TEST*);
DATAMANIP_API int32_t QTR2UCLS(const PROGRAM_CONTROL_AREA*, const UNICODE_CLASS_TEST*);

DATAMANIP_API int32_t QTR2STRN(const PROGRAM_CONTROL_AREA*, const CSV_STRING*);
DATAMANIP_API int32_t QTR2UNST(const PROGRAM_CONTROL_AREA*, const CSV_UNSTRING*);

// Program switches: request[0] the mask (receives the switch byte on a read),
// request[1] SWITCH_SET, with SWITCH_ON to turn the masked switches on.
DATAMANIP_API void QTR2SWCH(const PROGRAM_CONTROL_AREA*, uint8_t* request);

#define SWITCH_SET 0x80
#define SWITCH_ON 0x40
