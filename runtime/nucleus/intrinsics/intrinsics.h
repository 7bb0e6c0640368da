// intrinsics: the intrinsic functions of compiled programs, computed on an
// exact decimal work format.
//
// The work format (WorkNumber) is a 192-bit two's complement integer M with
// a decimal exponent E: the value is M x 10^E. Nothing normalises it (1.50 may
// be {150, -2} or {15, -1}) and E is never range-checked. Arithmetic wraps
// modulo 2^192 without reporting; products and quotients keep at most 38
// significant digits, rounded half away from zero on the first dropped digit.
//
// Functions with a list of arguments (MAX, MIN, ORD-MAX, ORD-MIN, MEAN,
// MEDIAN, MIDRANGE, RANGE, SUM, VARIANCE, PRESENT-VALUE) run in three steps
// against the run unit's ListWorkArea: a start entry names the function and
// its class of arithmetic, one pass entry per argument feeds every occurrence,
// and a result entry finishes and stores the result.
//
// The library reaches the runtime core only through the routine vector of the
// PCB (run-unit memory, messages); it converts doubles to the work format
// through floatconv's QTR2IFEF.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/core/runcore.h"

#define INTRINSICS_API extern "C" __attribute__((visibility("default")))

// ------------------------------------------------------------ work numbers

constexpr int kWorkLimbs = 12;

// M in 16-bit limbs, limb 0 least significant; each limb sits in the low 16
// bits of its word and the high 16 bits are zero after every operation. A
// negative M has bit 15 of limb 11 set and 0xFFFF in every limb above its
// significant part.
struct WorkNumber {
  int32_t limbs[kWorkLimbs];
  int32_t exponent;  // decimal exponent E
};
static_assert(sizeof(WorkNumber) == 52);

// The arithmetic. Every entry takes the caller's RCB first (not read) and
// copies its operands before it writes, so the result may be an operand.
INTRINSICS_API void QTR8ADDX(RCB*, const WorkNumber* a, const WorkNumber* b, WorkNumber* r);  // r = a + b
INTRINSICS_API void QTR8SUBX(RCB*, const WorkNumber* a, const WorkNumber* b, WorkNumber* r);  // r = a - b
INTRINSICS_API void QTR8NEGX(RCB*, WorkNumber* x);                                            // x = -x
INTRINSICS_API int32_t QTR8CMPX(RCB*, const WorkNumber* a, const WorkNumber* b);             // -1, 0, 1
INTRINSICS_API void QTR8MX10(RCB*, WorkNumber* x);                  // M = 10 M, E kept
INTRINSICS_API void QTR8DX10(RCB*, WorkNumber* x, int32_t* remainder);  // M = M / 10 toward 0; |M| mod 10
INTRINSICS_API void QTR8LSHF(RCB*, WorkNumber* x);                  // M = 2 M, E kept
INTRINSICS_API void QTR8MULX(RCB*, const WorkNumber* a, const WorkNumber* b, WorkNumber* r);  // 38 digits
INTRINSICS_API void QTR8DIVX(RCB*, const WorkNumber* a, const WorkNumber* b, WorkNumber* r);
// Adds two strings of n hexadecimal digits (one byte each, value 0-15, least
// significant first); the final carry is dropped.
INTRINSICS_API void QTR8ADHX(RCB*, uint8_t* digits, const uint8_t* addend, int32_t n);
// 10^n as a double, by |n| successive multiplications by 10.0.
INTRINSICS_API void QTR8PW10(RCB*, int32_t n, double* result);

// ------------------------------------------------ conversions of the format

// Zoned flags of QTR8ZTOX, QTR8ZTOF and QTR8PASZ.
enum : uint8_t {
  ZONED_SIGN_FIRST = 0x01,     // the sign is at the first byte (else the last)
  ZONED_SIGN_EMBEDDED = 0x02,  // the sign is in the zone of a digit (else a separate "-" or other)
  ZONED_UNSIGNED = 0x04,       // no sign position
};

// `exponent` is the work number's exponent to build or aim at: minus the
// item's decimal places. Binary items are native little-endian.
INTRINSICS_API void QTR8BTOX(RCB*, const void* item, int16_t length, int32_t exponent, WorkNumber* x);
INTRINSICS_API void QTR8XTOB(RCB*, const WorkNumber* x, void* item, int32_t length, int32_t exponent);
INTRINSICS_API void QTR8PTOX(RCB*, const uint8_t* item, int32_t length, int32_t exponent, WorkNumber* x);
INTRINSICS_API void QTR8ZTOX(RCB*, const uint8_t* item, int32_t length, int32_t exponent, uint8_t flags,
                             WorkNumber* x);
INTRINSICS_API void QTR8FTOX(RCB*, double value, WorkNumber* x);  // 16 significant digits
INTRINSICS_API void QTR8XTOF(RCB*, const WorkNumber* x, double* result);
INTRINSICS_API void QTR8PTOF(RCB*, const uint8_t* item, int32_t length, int32_t exponent, double* result);
INTRINSICS_API void QTR8ZTOF(RCB*, const uint8_t* item, int32_t length, int32_t exponent, uint8_t flags,
                             double* result);
INTRINSICS_API void QTR8DTOF(RCB*, const uint8_t* item, int32_t length, int32_t exponent, double* result);
// Reads the next half-byte of a packed item into *digit. Start with byte
// index and half flag 0 (which resets the counter); returns 0 on the call
// whose counter before the increment equals `limit`, else 1.
INTRINSICS_API int32_t QTR8NYBB(RCB*, const uint8_t* item, int32_t limit, int32_t* byte_index,
                                int32_t* half, int32_t* digit, int32_t* counter);
// An item as an unsigned 16-bit value (size 2) or a 32-bit value.
INTRINSICS_API uint32_t QTR8GETD(RCB*, const void* item, int32_t size);
// The low 16 bits (size 2), or the 32-bit value and zero bytes up to size (at most 8).
INTRINSICS_API void QTR8PUTD(RCB*, uint32_t value, void* item, int32_t size);

// ---------------------------------------------------------- list functions

enum ListKind : uint8_t {
  LIST_MAX = 0,  // and ORD-MAX
  LIST_MEAN = 1,
  LIST_MEDIAN = 2,
  LIST_MIDRANGE = 3,
  LIST_MIN = 4,  // and ORD-MIN
  LIST_PRESENT_VALUE = 7,
  LIST_RANGE = 8,
  LIST_SUM = 9,
  LIST_VARIANCE = 10,
  LIST_FINISHED = 127,
};

// valueClass: 0 work numbers, any other non-alphanumeric value doubles.
enum : uint8_t {
  LIST_CLASS_WORK = 0,
  LIST_CLASS_DOUBLE = 1,
  LIST_CLASS_ALPHANUMERIC = 2,
};

constexpr int kBlockTableEntries = 62;
constexpr int kWorkNodesPerBlock = 1079;
constexpr int kDoubleNodesPerBlock = 4048;

// A stored value of MEDIAN, VARIANCE or PRESENT-VALUE. `next_block` is set
// only in a block's first node: it chains the blocks for their release.
struct WorkValueNode {
  WorkNumber value;
  WorkValueNode* next;
  WorkValueNode* next_block;
};
struct DoubleValueNode {
  double value;
  DoubleValueNode* next;
  DoubleValueNode* next_block;
};

// One per run unit, created zero-filled by the first start entry from the
// run unit's memory and kept until the run unit ends (RCB field
// list_work_area). One evaluation at a time.
struct ListWorkArea {
  uint32_t count;                     // values counted so far
  const uint8_t* collatingTable;      // alphanumeric MAX/MIN: rank of each character, or null
  uint8_t kind;                       // ListKind
  int32_t bestLength;                 // alphanumeric: length of the best value
  int32_t position;                   // 1-based ordinal of the best value (ORD-MAX, ORD-MIN)
  uint8_t valueClass;                 // LIST_CLASS_*
  WorkNumber accumulator;             // sum, maximum, minimum or discount factor; finally the result
  WorkNumber secondAccumulator;       // maximum of MIDRANGE and RANGE
  double doubleAccumulator;           // as accumulator, double class
  double secondDoubleAccumulator;     // as secondAccumulator, double class
  const uint8_t* bestValue;           // alphanumeric: the best occurrence, in the caller's data
  int32_t rateValid;                  // PRESENT-VALUE: 1 when the discount factor was set
  WorkValueNode* workList;            // stored work numbers, the last stored first
  DoubleValueNode* doubleList;        // stored doubles, the last stored first
  void* blockChain;                   // the first node of every node block, newest first
  int32_t occurrenceIndex;            // the occurrence being passed within the current argument
  void* blockTable[kBlockTableEntries];  // node blocks of the current argument
  // Set when an argument had more occurrences than the block table can
  // hold: its values were not stored, and the result entry reports the
  // function's argument as invalid (message 904) and returns zero.
  uint8_t tooManyValues;
};

// Argument records, built by the compiled program. Addresses are native.

struct ListBinaryArgument {            // QTR8PASB
  const uint8_t* data;
  int32_t length;
  int32_t decimalPlaces;
  int32_t stride;
  int32_t occurrences;
  uint8_t bigEndian;                   // 1: the item is big-endian binary
};
struct ListPackedArgument {            // QTR8PASP, and QTR8PASD (external floating)
  const uint8_t* data;
  int32_t length;
  int32_t decimalPlaces;
  int32_t stride;
  int32_t occurrences;
};
struct ListZonedArgument {             // QTR8PASZ
  const uint8_t* data;
  int32_t length;
  int32_t decimalPlaces;
  uint8_t zonedFlags;                  // ZONED_*
  int32_t stride;
  int32_t occurrences;
};
struct ListFloatingArgument {          // QTR8PASF
  const uint8_t* data;
  int32_t stride;
  int32_t occurrences;
  uint8_t single;                      // 1: single precision, else double
};
struct ListAlphanumericArgument {      // QTR8PASA
  const uint8_t* data;
  int32_t length;
  int32_t stride;
  int32_t occurrences;
};
struct ListBinaryResult {              // QTR8RSLB, QTR8ORDB
  uint8_t* data;
  int32_t length;
  int32_t decimalPlaces;
};
struct ListDoubleResult {              // QTR8RSLF
  double* result;
};
struct ListAlphanumericResult {        // QTR8RSLA
  uint8_t* data;
  int32_t* length;
};

// Start entries: the argument is the address of the class byte, or for the
// alphanumeric MAX and MIN the address of the collating table's address.
INTRINSICS_API void QTR8MXNI(PROGRAM_CONTROL_AREA*, const uint8_t* value_class);  // MAX, ORD-MAX
INTRINSICS_API void QTR8MNNI(PROGRAM_CONTROL_AREA*, const uint8_t* value_class);  // MIN, ORD-MIN
INTRINSICS_API void QTR8MXAI(PROGRAM_CONTROL_AREA*, const uint8_t* const* collating_table);
INTRINSICS_API void QTR8MNAI(PROGRAM_CONTROL_AREA*, const uint8_t* const* collating_table);
INTRINSICS_API void QTR8MENI(PROGRAM_CONTROL_AREA*, const uint8_t* value_class);  // MEAN
INTRINSICS_API void QTR8MEDI(PROGRAM_CONTROL_AREA*, const uint8_t* value_class);  // MEDIAN
INTRINSICS_API void QTR8MDRI(PROGRAM_CONTROL_AREA*, const uint8_t* value_class);  // MIDRANGE
INTRINSICS_API void QTR8RNGI(PROGRAM_CONTROL_AREA*, const uint8_t* value_class);  // RANGE
INTRINSICS_API void QTR8SUMI(PROGRAM_CONTROL_AREA*, const uint8_t* value_class);  // SUM
INTRINSICS_API void QTR8VARI(PROGRAM_CONTROL_AREA*, const uint8_t* value_class);  // VARIANCE

// Pass entries: every occurrence of one argument.
INTRINSICS_API void QTR8PASB(PROGRAM_CONTROL_AREA*, const ListBinaryArgument*);
INTRINSICS_API void QTR8PASP(PROGRAM_CONTROL_AREA*, const ListPackedArgument*);
INTRINSICS_API void QTR8PASZ(PROGRAM_CONTROL_AREA*, const ListZonedArgument*);
INTRINSICS_API void QTR8PASD(PROGRAM_CONTROL_AREA*, const ListPackedArgument*);
INTRINSICS_API void QTR8PASF(PROGRAM_CONTROL_AREA*, const ListFloatingArgument*);
INTRINSICS_API void QTR8PASA(PROGRAM_CONTROL_AREA*, const ListAlphanumericArgument*);

// Accumulation and storage of one value (the RCB directly).
INTRINSICS_API void QTR8PACX(RCB*, const WorkNumber*);
INTRINSICS_API void QTR8PACF(RCB*, double);
INTRINSICS_API void QTR8LNKX(RCB*, const WorkNumber*);
INTRINSICS_API void QTR8LNKF(RCB*, double);

// Result entries.
INTRINSICS_API void QTR8RSLB(PROGRAM_CONTROL_AREA*, const ListBinaryResult*);
INTRINSICS_API void QTR8RSLF(PROGRAM_CONTROL_AREA*, const ListDoubleResult*);
INTRINSICS_API void QTR8RSLA(PROGRAM_CONTROL_AREA*, const ListAlphanumericResult*);
INTRINSICS_API void QTR8ORDB(PROGRAM_CONTROL_AREA*, const ListBinaryResult*);

// Finishing computations; the result is left in doubleAccumulator or accumulator.
INTRINSICS_API void QTR8FRSF(RCB*);
INTRINSICS_API void QTR8FRSX(RCB*);
INTRINSICS_API void QTR8MEFF(RCB*);
INTRINSICS_API void QTR8MEFX(RCB*);
INTRINSICS_API void QTR8VAFF(RCB*);
INTRINSICS_API void QTR8VAFX(RCB*);

// ------------------------------------------------------ financial functions

struct AnnuityBinaryArguments {        // QTR8ANNB: all items binary, native order
  const uint8_t* rate;
  int32_t rateLength;
  int32_t rateDecimalPlaces;
  const uint8_t* periods;
  int32_t periodsLength;
  uint8_t* result;
  int32_t resultLength;
  int32_t resultDecimalPlaces;
};
struct AnnuityDoubleArguments {        // QTR8ANNF
  const double* rate;
  const double* periods;
  double* result;
};
struct PresentValueBinaryRate {        // QTR8PVIB (binary rate, at most 16 bytes); QTR8PVID (external floating)
  uint8_t valueClass;                  // 1 doubles, 0 work numbers
  const uint8_t* rate;
  int32_t rateLength;
  int32_t rateDecimalPlaces;
};
struct PresentValueDoubleRate {        // QTR8PVIF
  uint8_t valueClass;
  const double* rate;
};

INTRINSICS_API void QTR8ANNB(PROGRAM_CONTROL_AREA*, const AnnuityBinaryArguments*);
INTRINSICS_API void QTR8ANNF(PROGRAM_CONTROL_AREA*, const AnnuityDoubleArguments*);
INTRINSICS_API void QTR8PVIB(PROGRAM_CONTROL_AREA*, const PresentValueBinaryRate*);
INTRINSICS_API void QTR8PVID(PROGRAM_CONTROL_AREA*, const PresentValueBinaryRate*);
INTRINSICS_API void QTR8PVIF(PROGRAM_CONTROL_AREA*, const PresentValueDoubleRate*);
INTRINSICS_API void QTR8CPTX(RCB*, const WorkNumber* rate);  // discount factor 1 / (1 + rate)
INTRINSICS_API void QTR8PVFF(RCB*);
INTRINSICS_API void QTR8PVFX(RCB*);

// ------------------------------------------------------ integer dates

// Day 1 is January 1, 1601; day 3,067,671 is December 31, 9999.
struct IntegerDateArguments {          // QTR8DTOI, QTR8DYOI, QTR8IODT, QTR8IODY: binary items
  const uint8_t* argument;
  int32_t argumentLength;
  uint8_t* result;
  int32_t resultLength;
};
INTRINSICS_API void QTR8DTOI(PROGRAM_CONTROL_AREA*, const IntegerDateArguments*);  // DATE-OF-INTEGER
INTRINSICS_API void QTR8DYOI(PROGRAM_CONTROL_AREA*, const IntegerDateArguments*);  // DAY-OF-INTEGER
INTRINSICS_API void QTR8IODT(PROGRAM_CONTROL_AREA*, const IntegerDateArguments*);  // INTEGER-OF-DATE
INTRINSICS_API void QTR8IODY(PROGRAM_CONTROL_AREA*, const IntegerDateArguments*);  // INTEGER-OF-DAY
// Day number n (1 .. 3,067,671) to its year and day of the year, and back.
INTRINSICS_API void QTR8ANLD(RCB*, int32_t n, int32_t* year, int32_t* day_of_year);
INTRINSICS_API void QTR8SYND(RCB*, int32_t year, int32_t day_of_year, int32_t* n);

// ------------------------------------------------- mathematical functions

struct DoubleFunctionArguments {       // QTR8DACN .. QTR8DSRT
  const double* argument;
  double* result;
};
struct FactorialArguments {            // QTR8FCTB: binary items, native order
  const uint8_t* argument;
  int32_t argumentLength;
  uint8_t* result;
  int32_t resultLength;
  uint8_t* notProduced;                // 0: the result was produced here; 1: the program computes it
};
INTRINSICS_API void QTR8DACN(PROGRAM_CONTROL_AREA*, const DoubleFunctionArguments*);  // ACOS
INTRINSICS_API void QTR8DASN(PROGRAM_CONTROL_AREA*, const DoubleFunctionArguments*);  // ASIN
INTRINSICS_API void QTR8DATN(PROGRAM_CONTROL_AREA*, const DoubleFunctionArguments*);  // ATAN
INTRINSICS_API void QTR8DCOS(PROGRAM_CONTROL_AREA*, const DoubleFunctionArguments*);  // COS
INTRINSICS_API void QTR8DSIN(PROGRAM_CONTROL_AREA*, const DoubleFunctionArguments*);  // SIN
INTRINSICS_API void QTR8DTAN(PROGRAM_CONTROL_AREA*, const DoubleFunctionArguments*);  // TAN
INTRINSICS_API void QTR8DLOG(PROGRAM_CONTROL_AREA*, const DoubleFunctionArguments*);  // LOG
INTRINSICS_API void QTR8DL10(PROGRAM_CONTROL_AREA*, const DoubleFunctionArguments*);  // LOG10
INTRINSICS_API void QTR8DSRT(PROGRAM_CONTROL_AREA*, const DoubleFunctionArguments*);  // SQRT
INTRINSICS_API void QTR8FCTB(PROGRAM_CONTROL_AREA*, const FactorialArguments*);       // FACTORIAL

// ------------------------------------------------ numeric text to numbers

struct NumericTextArguments {          // QTR8NVCB (NUMVAL, NUMVAL-C)
  const uint8_t* text;
  int32_t textLength;
  const uint8_t* currency;             // NUMVAL-C only
  int32_t currencyLength;
  uint8_t decimalPoint;
  uint8_t separator;                   // 0 for NUMVAL
  uint8_t* result;                     // binary, native order
  int32_t resultLength;
  int32_t resultDecimalPlaces;
};
struct CodeSetNumericTextArguments {   // QTR8ACNV
  const uint8_t* text;
  int32_t textLength;
  const uint8_t* digitLimit;           // non-zero: 19 digits allowed, else 18
  int32_t unused;
  uint8_t decimalPoint;
  uint8_t separator;
  uint8_t* result;
  int32_t resultLength;                // the low 16 bits count
  int32_t resultDecimalPlaces;
};
INTRINSICS_API void QTR8NVCB(PROGRAM_CONTROL_AREA*, const NumericTextArguments*);
INTRINSICS_API void QTR8ACNV(PROGRAM_CONTROL_AREA*, const CodeSetNumericTextArguments*);
// The leading part (spaces, a sign, spaces, the currency string, spaces) from
// *position on; always 0. The trailing part from `position`: 1 when
// characters other than spaces and one trailing sign follow, else 0.
INTRINSICS_API int32_t QTR8PRPS(RCB*, const uint8_t* text, int32_t length, const uint8_t* currency,
                                int32_t currency_length, int32_t* position, int32_t* sign_seen, int32_t* negative);
INTRINSICS_API int32_t QTR8PSPS(RCB*, const uint8_t* text, int32_t length, int32_t position, int32_t sign_seen,
                                int32_t* negative);

// ------------------------------------------ character and national functions

// National flags of the program control area, as these entries read them.
enum : uint8_t {
  NATIONAL_BIG_ENDIAN = 0x20,          // UTF-16 big-endian (else little-endian)
  NATIONAL_SPACE_IS_ASCII = 0x80,      // the national space is U+0020 (else U+3000)
};
// Program code sets (runcore.h): CODE_SET_UNICODE (UTF-8 and UTF-16 data),
// CODE_SET_ANSI (Shift-JIS), and the EBCDIC-type CODE_SET_MAKER and
// CODE_SET_MAKER_LATIN.
inline bool is_ebcdic_type(const PROGRAM_CONTROL_AREA* program) {
  const uint8_t code_set = program->code_set & 0x1F;
  return code_set == CODE_SET_MAKER || code_set == CODE_SET_MAKER_LATIN;
}
// Sign flags of a numeric NATIONAL source.
enum : uint8_t {
  NATIONAL_SOURCE_SIGNED = 0x80,
  NATIONAL_SIGN_SEPARATE = 0x40,
  NATIONAL_SIGN_LEADING = 0x20,
};

struct CaseArguments {                 // QTR8LCAS, QTR8UCAS
  const uint8_t* source;
  uint32_t length;
  uint8_t* result;
};
struct ReverseArguments {              // QTR8REVS
  const uint8_t* source;
  int32_t length;
  uint8_t* result;
};
struct NationalArguments {             // QTR8NTNL
  const uint8_t* source;
  int32_t sourceLength;
  uint8_t* result;
  int32_t resultLength;
  uint8_t signFlags;                   // NATIONAL_SOURCE_*, NATIONAL_SIGN_*
};
struct UnicodeConversionArguments {    // QTR8UCS2, QTR8UTF8
  const uint8_t* source;
  int32_t sourceLength;
  uint8_t* result;
  int32_t resultLength;                // bytes
  int32_t* lengthWritten;
};
struct SubstitutingConversionArguments {  // QTR8CNTN, QTR8CDSP
  const uint8_t* source;
  int32_t sourceLength;
  const uint8_t* substitute;           // QTR8CNTN: 2 or 4 bytes of national data; QTR8CDSP: UTF-8 text
  int32_t substituteLength;
  uint8_t* result;
  int32_t resultLength;
  int32_t* lengthWritten;
};
struct TrimmedLengthArguments {        // QTR8STCL
  const uint8_t* data;
  int32_t length;
  uint8_t national;                    // 0x80: a national item
  int32_t* result;
};
INTRINSICS_API void QTR8LCAS(PROGRAM_CONTROL_AREA*, const CaseArguments*);
INTRINSICS_API void QTR8UCAS(PROGRAM_CONTROL_AREA*, const CaseArguments*);
INTRINSICS_API void QTR8REVS(PROGRAM_CONTROL_AREA*, const ReverseArguments*);
INTRINSICS_API void QTR8NTNL(PROGRAM_CONTROL_AREA*, const NationalArguments*);
INTRINSICS_API void QTR8UCS2(PROGRAM_CONTROL_AREA*, const UnicodeConversionArguments*);
INTRINSICS_API void QTR8UTF8(PROGRAM_CONTROL_AREA*, const UnicodeConversionArguments*);
INTRINSICS_API void QTR8CNTN(PROGRAM_CONTROL_AREA*, const SubstitutingConversionArguments*);
INTRINSICS_API void QTR8CDSP(PROGRAM_CONTROL_AREA*, const SubstitutingConversionArguments*);
INTRINSICS_API void QTR8STCL(PROGRAM_CONTROL_AREA*, const TrimmedLengthArguments*);

// ------------------------------------------------ CURRENT-DATE and RANDOM

struct CurrentDateArguments {          // QTR8CRDT
  uint8_t* result;                     // 21 characters
};
struct RandomSeedArguments {           // QTR8RNIB
  const uint8_t* seed;                 // binary, native order
  uint16_t seedLength;
};
struct RandomArguments {               // QTR8RANB
  uint8_t* result;                     // binary, native order
  uint16_t resultLength;               // even
  int32_t resultDecimalPlaces;
};
INTRINSICS_API void QTR8CRDT(PROGRAM_CONTROL_AREA*, const CurrentDateArguments*);
INTRINSICS_API void QTR8RNIB(PROGRAM_CONTROL_AREA*, const RandomSeedArguments*);
INTRINSICS_API void QTR8RANB(PROGRAM_CONTROL_AREA*, const RandomArguments*);

// Runtime messages of the intrinsic functions (one insert: the function name).
enum : uint32_t {
  kMessageArgumentInvalid = 904,   // the argument is outside the function's domain
  kMessageAnnuityDomain = 903,
  kMessageAnnuityZeroDivisor = 905,
  kMessageTrigonometricRange = 901,  // COS, SIN: |x| too large
  kMessageInverseDomain = 902,       // ACOS, ASIN: |x| > 1
  kMessageDomain = 903,              // LOG, LOG10, SQRT, TAN, FACTORIAL, RANDOM
  kMessageNumericText = 208,         // QTR8ACNV: malformed numeric text (no insert)
  kMessageConversion = 86,           // national conversions: "U" and the system error
};

// ------------------------------------------------------------ export table

// The library's exports in the order of their ordinals (1 .. 93). On the
// original system a caller bound some entries by number (QTR8NVCB is 47);
// ELF binds by name, so the table documents that interface.
constexpr const char* kIntrinsicsExports[93] = {
    "QTR8ADDX", "QTR8ADHX", "QTR8ANLD", "QTR8ANNB", "QTR8ANNF", "QTR8BTOX", "QTR8CMPX", "QTR8CPTX",
    "QTR8CRDT", "QTR8DACN", "QTR8DASN", "QTR8DATN", "QTR8DCOS", "QTR8DIVX", "QTR8DL10", "QTR8DLOG",
    "QTR8DSIN", "QTR8DSRT", "QTR8DTAN", "QTR8DTOF", "QTR8DTOI", "QTR8DX10", "QTR8DYOI", "QTR8FCTB",
    "QTR8FRSF", "QTR8FRSX", "QTR8FTOX", "QTR8GETD", "QTR8IODT", "QTR8IODY", "QTR8LCAS", "QTR8LNKF",
    "QTR8LNKX", "QTR8LSHF", "QTR8MDRI", "QTR8MEDI", "QTR8MEFF", "QTR8MEFX", "QTR8MENI", "QTR8MNAI",
    "QTR8MNNI", "QTR8MULX", "QTR8MX10", "QTR8MXAI", "QTR8MXNI", "QTR8NEGX", "QTR8NVCB", "QTR8NYBB",
    "QTR8ORDB", "QTR8PACF", "QTR8PACX", "QTR8PASA", "QTR8PASB", "QTR8PASD", "QTR8PASF", "QTR8PASP",
    "QTR8PASZ", "QTR8PRPS", "QTR8PSPS", "QTR8PTOF", "QTR8PTOX", "QTR8PUTD", "QTR8PVFF", "QTR8PVFX",
    "QTR8PVIB", "QTR8PVID", "QTR8PVIF", "QTR8PW10", "QTR8RANB", "QTR8REVS", "QTR8RNGI", "QTR8RNIB",
    "QTR8RSLA", "QTR8RSLB", "QTR8RSLF", "QTR8SUBX", "QTR8SUMI", "QTR8SYND", "QTR8UCAS", "QTR8VAFF",
    "QTR8VAFX", "QTR8VARI", "QTR8XTOB", "QTR8XTOF", "QTR8ZTOF", "QTR8ZTOX", "QTR8ACNV", "QTR8NTNL",
    "QTR8UTF8", "QTR8UCS2", "QTR8STCL", "QTR8CDSP", "QTR8CNTN"};

#undef INTRINSICS_API
