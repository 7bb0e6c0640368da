// The file utility core (libfiletools.so): the services every utility
// command, the COBOL file subroutines and the window programs share.
// Exported entries keep their system names; the records below cross from
// the utility into the window program and the recovery program.
#pragma once

#include <cstdint>

#if defined(COBRT_BUILDING_filetools)
#define FILETOOLS_API extern "C" __attribute__((visibility("default")))
#else
#define FILETOOLS_API extern "C"
#endif

// One key part of a key definition list: offset and length in the record,
// flags (kKeyDuplicates, kKeyNational, kKeyContinues).
struct UtilityKeyPart {
  uint32_t offset;
  uint32_t length;
  uint8_t flags;
};
inline constexpr uint8_t kKeyDuplicates = 0x80;  // duplicates allowed
inline constexpr uint8_t kKeyNational = 0x40;    // the part holds national characters
inline constexpr uint8_t kKeyContinues = 0x01;   // the next entry continues the same key

// One sort key: offset and length in bytes, type code (1 characters ... 12
// UTF-16), order 1 ascending, 2 descending (0 unreadable).
struct UtilitySortKey {
  uint32_t offset;
  uint32_t length;
  uint8_t type;
  uint8_t order;
};

// One field of a conversion: its kind (1 all characters, 2 all hexadecimal
// text, 3 characters, 4 hexadecimal text, 5 double-byte characters, 6 all
// UTF-16, 7 all UTF-8, 8 UTF-16, 9 UTF-8) and its length.
struct ConversionItem {
  uint8_t kind;
  uint32_t length;
};

inline constexpr int kMaxKeyParts = 256;
inline constexpr int kMaxSortKeys = 64;
inline constexpr int kMaxConversionItems = 256;

// The organizations of file options (-i, -d).
inline constexpr uint8_t kOrganizationRecordSequential = 0x11;
inline constexpr uint8_t kOrganizationLineSequential = 0x12;
inline constexpr uint8_t kOrganizationRelative = 0x21;
inline constexpr uint8_t kOrganizationIndexed = 0x31;

// The code set of the "-k" option that makes items and keys UTF-16.
inline constexpr int32_t kCodeSetUnicode = 4;

// One per utility command (or window-program session). All zero before the
// argument parser fills it.
struct UtilityContext {
  // ----- Parsed arguments (set by FU0GETAR) --------------------------------
  const char* inputFileName;   // the argument text itself, not a copy
  const char* outputFileName;
  uint8_t inputOrganization;   // kOrganization*, 0 when not given
  uint8_t outputOrganization;
  uint8_t inputRecordFormat;   // 1 fixed, 2 variable
  uint8_t outputRecordFormat;
  int32_t inputRecordLength;
  int32_t inputMinimumLength;  // set by neither syntax
  int32_t outputRecordLength;
  int32_t outputMinimumLength;
  uint8_t inputLengthGiven;    // 1 when a record length was given
  uint8_t outputLengthGiven;
  int32_t keyDefinitionCount;
  UtilityKeyPart keyDefinitions[kMaxKeyParts];
  uint8_t extendOutput;        // 1 for -e
  const char* browseOptionText;  // old syntax: the -p value, unparsed
  uint8_t startKind;           // 1 record number, 2 relative number, 3 key text,
  uint8_t endKind;             // 4 key in hexadecimal, 5 total (end only), 6 national key
  int32_t startNumber;
  int32_t endNumber;
  const char* startText;
  const char* endText;
  int32_t browseKeyNumber;
  uint8_t browseOrder;         // 1 ascending, 2 descending
  int32_t sortKeyCount;        // may exceed kMaxSortKeys; the extra keys are not kept
  UtilitySortKey sortKeys[kMaxSortKeys];
  uint8_t convertDirection;    // 17 to binary, 19 to text
  uint16_t conversionItemCount;
  ConversionItem conversionItems[kMaxConversionItems];
  int32_t codeSet;             // 0 none, 1 native/Shift-JIS, 2 ebcdick, 3 ebcdica, 4 unicode
  uint8_t unicodeBigEndian;
  // ----- Message routing ----------------------------------------------------
  int32_t messageBoxFlag;      // 1 message boxes, 0 standard error
  int32_t messageMode;         // -1: messages go to callerMessageArea
  char* callerMessageArea;     // a COBOL subroutine's 1,024-byte message area
};

// ----- Messages and caption texts ---------------------------------------------
// Shows message `id` (1000-1199, or 0 for a usage text) with up to eight
// insert texts in the context's routing (message boxes when `context` is
// null). Answers the box's button (6 yes, 7 no, ...); -1 when no work block.
FILETOOLS_API int32_t FU0MESS(UtilityContext* context, int32_t id, uint32_t style, int32_t count, ...);
// Copies caption text `id` (at most 1,552 bytes and a terminator) to
// `target`: 1 copied, 0 not found. Request 4 unloads the caption library.
FILETOOLS_API int32_t FU0PARM(char* target, int32_t id, int32_t request);

// ----- Memory registry --------------------------------------------------------
// Request 2 allocates (zero-filled) and registers a block, 3 frees the
// registered block at *pointer, 4 frees every block; 0 or -1.
FILETOOLS_API int32_t FU0MEMO(UtilityContext* context, int32_t request, uint32_t size, void** pointer);

// ----- Environment ------------------------------------------------------------
// 81 for a Japanese user (locale language "ja"), else 1; read once.
FILETOOLS_API int32_t GetCountryCode();
// The offset of the file manager's exclusive lock range.
FILETOOLS_API uint32_t FU0LOCAD();

// ----- The maker's code set (YMK) ---------------------------------------------
FILETOOLS_API void FU0JFINI();
FILETOOLS_API void FU0JFCLS();
FILETOOLS_API int32_t FU0GJFMD();
FILETOOLS_API void* FU0GJLB();
FILETOOLS_API void* FU0GJLB2();

// ----- Conversions --------------------------------------------------------------
FILETOOLS_API int32_t FU0UNIUS();
// Direction 1 UTF-16 -> ANSI, 2 ANSI -> UTF-16, 3 UTF-16 -> UTF-8, 4 UTF-8 ->
// UTF-16. Lengths in bytes; a source length of 0 means "up to the
// terminator". The target length gives the capacity and receives the bytes
// written. 0, -1 (bad arguments, odd UTF-16 length, or characters written
// as "_" in direction 1) or a system error number.
FILETOOLS_API int32_t FU0UNICV(int32_t direction, const void* source, uint32_t* source_length, void* target,
                               uint32_t* target_length);
// Kind 0 hexadecimal text -> bytes, 1 bytes -> hexadecimal text, 2
// hexadecimal text -> 32-bit value, 3 signed decimal, 4 unsigned decimal.
FILETOOLS_API int32_t FU0XCONV(UtilityContext* context, int32_t kind, const char* source, int32_t length,
                               void* output);
// Trims blanks and one pair of enclosing double quotes in place (the text
// must have room for a terminator); the new length.
FILETOOLS_API int32_t FU0PRCFN(char* text, int32_t length);

// ----- Argument vectors ---------------------------------------------------------
// Parses a command's arguments into the context: the new syntax when one
// argument begins with "-g" (then the last one), else the window program's
// old syntax. 0, or -1 after the message was shown.
FILETOOLS_API int32_t FU0GETAR(UtilityContext* context, int32_t count, char** arguments);
// The new-syntax parser, given the vector less its "-g".
FILETOOLS_API int32_t FU0GETA2(UtilityContext* context, int32_t count, char** arguments);
// The text of a dialog item, trimmed by FU0PRCFN into `buffer`; its length.
FILETOOLS_API int32_t FU0GETFN(void* dialog, int32_t item, char* buffer, int32_t capacity);
