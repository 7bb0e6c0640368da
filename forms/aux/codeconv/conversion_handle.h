// The records shared by the code-set converters (codeconv1 ... codeconv9) and
// the outside character conversion library that loads them.
//
// The loader allocates and owns every record here; a converter entry only
// reads the tables and parameters, and keeps its shift state and its report of
// the last call in the handle. Records that hold pointers keep their field
// order and the widths of every other field, with native pointers; the
// `reserved` bytes belong to the loader and no entry touches them. Records
// without pointers are byte-exact.
#pragma once

#include <cstddef>
#include <cstdint>

namespace codeconv {

// Class of a byte in a class table (256 unsigned 16-bit values).
enum ByteClass : uint16_t {
  kClassInvalid = 0,
  kClassSingle = 1,       // single-byte character, through the byte map
  kClassKana = 2,         // kana byte; in the EUC first-byte table, SS2
  kClassLead = 3,         // first byte of a two-byte character (EUC, Shift-JIS)
  kClassEscape = 4,       // ESC in JIS sources; SS3 in EUC
  kClassShiftOut = 5,     // SO in 7-bit JIS (kana set in)
  kClassShiftIn = 6,      // SI in 7-bit JIS (kana set out)
  kClassSingleAlt = 7,    // handled exactly like kClassSingle
};

// Reason of a failed call, left in ConversionHandle::errorCode.
enum ErrorCode : int32_t {
  kErrorNoRoom = 7,         // output too short for the next character and its sequence
  kErrorNotSupported = 14,  // conversion not supported
  kErrorTruncated = 22,     // input ends inside a character or an escape sequence
  kErrorInvalid = 42,       // invalid input byte or sequence
  kErrorRefused = 50,       // no mapping and the options refuse, or a refusing table entry
  kErrorBadResult = 54,     // table result that the target cannot hold
  kErrorNoTables = 61,      // the handle has no conversion tables
};

// JIS shift states (ConversionHandle::shiftState).
enum ShiftState : int32_t {
  kStateSingle = 1,  // single-byte (roman) set
  kStateKana = 2,    // kana set
  kStateDouble = 5,  // two-byte set (JIS X 0208)
};

// Byte-map value of a single-byte character that has no mapping.
inline constexpr uint8_t kNoMapping = 0xFF;

// One extension-table entry: a source key and its replacement.
struct ExtensionEntry {
  uint8_t reserved;
  uint8_t key1;         // single or kana byte, or first byte of a two-byte character
  uint8_t key2;         // second byte; the byte after SS2 (EUC kana) or after SS3
  uint8_t key3;         // last byte of an SS3 character
  uint8_t resultKind;   // 1-2 single byte, 3 kana, 4 two-byte, 5 three-byte, 6 refuse, 7 delete
  uint8_t result[3];    // written unchanged
};
static_assert(sizeof(ExtensionEntry) == 8);
static_assert(offsetof(ExtensionEntry, resultKind) == 4);

// Key kinds of an extension table: 1 and 2 single bytes, 3 kana, 4 two-byte
// characters by first byte, 5 SS3 characters by the byte after SS3.
inline constexpr int kKindCount = 6;  // element 0 of every per-kind array is unused

struct ExtensionTable {
  uint8_t reserved0;
  uint8_t kindFlags;                 // bit 1 << (kind - 1): entries of that kind present
  uint8_t reserved1[6];
  uint32_t firstEntry[kKindCount];   // number of the first entry of each kind
  uint32_t entryCount[kKindCount];   // entries of each kind
  uint8_t reserved2[8];
  const ExtensionEntry* entries;
  uint32_t byteIndex[kKindCount][256];  // entry number per byte value, per kind
};

// Records the loader hangs on the handle for the extended forms. On the
// original these are fixed byte layouts; here the loader fills them from its
// callers' settings blocks.
struct ConversionOptions {
  uint8_t reserved0[0x18];
  const ExtensionTable* extensionTable;  // or null
  uint8_t reserved1[8];
  // YMK converters only: 256 two-byte YMK codes each, indexed by a one-byte
  // character (pairs) or by a result or substitute byte (results); an entry
  // whose first byte is 0 has no code. Either may be null (no codes).
  const uint8_t (*dbcsPairTable)[2];
  const uint8_t (*dbcsResultTable)[2];
  uint8_t substituteChar;       // the single-byte substitute
  int8_t substituteKind;        // 3: substituteChar is a kana character
  uint8_t reserved2[6];
  int32_t substitutionPolicy;   // 1 to 5; other values act as 4
  int32_t dbcsMode;             // YMK converters only: 4 tables and sub-state, 2 drop, 3 refuse controls
  uint8_t reserved3;
  uint8_t doubleSubstitute[3];  // NUL-terminated, at most 2 bytes
  int32_t extensionUse;         // extensionTable is used when this or extensionUseAlt is 1 or 2
  uint8_t reserved4[12];
  int32_t extensionUseAlt;
  uint8_t reserved5[0x4c];
};

struct ExtensionLink {
  uint8_t reserved0[0x0c];
  const ExtensionTable* table;  // the loader's default extension table, or null
  uint8_t reserved1[11];
  uint8_t enabled;              // non-zero: the extended forms may use `table`
};

// Byte-exact: holds no pointers.
struct CodeSetInfo {
  uint8_t reserved0[8];
  int32_t ss3Allowed;           // 1: an EUC source may hold SS3 characters
  uint8_t reserved1[0x1c];
  uint8_t sourceShifts;         // bytes 0x28-0x2d: read by the table-driven converter
  uint8_t sourceSingleShift;
  uint8_t sourceDoubleShift;
  uint8_t targetShifts;
  uint8_t targetSingleShift;
  uint8_t targetDoubleShift;
  uint8_t reserved2[2];
};
static_assert(sizeof(CodeSetInfo) == 0x30);
static_assert(offsetof(CodeSetInfo, ss3Allowed) == 0x08);
static_assert(offsetof(CodeSetInfo, sourceShifts) == 0x28);
static_assert(offsetof(CodeSetInfo, targetDoubleShift) == 0x2d);

// The conversion handle: created, filled and owned by the loader; one thread
// at a time.
struct ConversionHandle {
  uint8_t reserved0[8];
  const ConversionOptions* options;        // extended forms only
  uint8_t reserved1[0x18];
  const uint8_t* byteMap;                  // single-byte and kana characters of 8-bit sources
  const uint8_t* kanaByteMap;              // kana state of 7-bit JIS sources
  const uint8_t* romanByteMap;             // single-byte state of 7-bit JIS sources
  uint8_t reserved2[0x0c];
  const uint16_t* classTable;              // 8-bit sources; JIS two-byte state (ESC only)
  const uint16_t* kanaClassTable;          // kana state of 7-bit JIS; EUC byte after SS2
  const uint16_t* romanClassTable;         // single-byte state of 7-bit JIS
  uint8_t reserved3[2];
  uint8_t substituteByte;                  // written for a character without mapping
  uint8_t reserved4;
  uint32_t substitutionCount;              // substitutions of the current call
  uint8_t variantByte;                     // Unicode and table-driven converters
  uint8_t targetVariantByte;               // Unicode converter from UTF-8
  uint8_t reserved5[2];
  int32_t charWidth;                       // 1 in states 1 and 2, 2 in state 5
  int32_t shiftState;                      // ShiftState of the stateful (JIS) side
  int32_t dbcsShiftState;                  // YMK converters only
  uint32_t stopLength;                     // 0, or the length at which the last call stopped
  uint8_t reserved6[8];
  const CodeSetInfo* codeSetInfo;
  uint8_t reserved7[0x10];
  const ExtensionLink* extensionLink;      // extended forms only
  int32_t kanjiDesignation;                // 1 ESC $ B, 2 ESC & @ ESC $ B, else none
  uint8_t romanFinal;                      // F of ESC ( F written by 7-bit JIS writers
  uint8_t dbcsShiftByte;                   // YMK converters only
  uint8_t reserved8[2];
  int32_t errorCode;                       // ErrorCode of the last failed call
};
static_assert(offsetof(ConversionHandle, substituteByte) + 2 ==
              offsetof(ConversionHandle, substitutionCount));
static_assert(offsetof(ConversionHandle, charWidth) + 12 == offsetof(ConversionHandle, stopLength));

// Every converter entry: converts from *input (inputLeft bytes) to *output
// (outputLeft bytes free), advancing all four in place. Returns the number of
// substitutions, or -1 with errorCode and stopLength set in the handle.
using CodeConverterEntry = int32_t (*)(ConversionHandle* handle, const uint8_t** input,
                                       uint32_t* inputLeft, uint8_t** output,
                                       uint32_t* outputLeft);

}  // namespace codeconv
