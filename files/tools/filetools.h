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

struct FmClient;

// One key part of a key definition list: offset and length in the record,
// flags (kKeyDuplicates, kKeyNational, kKeyContinues).
struct UtilityKeyDefinition {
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
inline constexpr uint32_t kFmMessageSize = 2947;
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
  UtilityKeyDefinition keyDefinitions[kMaxKeyParts];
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
  // ----- The file manager session (FU0FLENV) ---------------------------------
  FmClient* client;
  uint8_t* messageBuffer;      // kFmMessageSize bytes, every request and its answer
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

// ----- Files through the file manager -------------------------------------------
// One key part of an indexed file as the file manager takes it at OPEN.
struct UtilityKeyPart {
  uint8_t length;      // 1 to 254
  uint8_t flags;       // kPartDuplicates, kPartContinues, kPartNational
  uint8_t offsetLow;   // the offset in the record, least significant byte first
  uint8_t offsetHigh;
};
static_assert(sizeof(UtilityKeyPart) == 4);
inline constexpr uint8_t kPartDuplicates = 0x10;  // the key allows duplicates
inline constexpr uint8_t kPartContinues = 0x20;   // the next part continues the same key
inline constexpr uint8_t kPartNational = 0x40;

// Organizations of a file block.
inline constexpr uint8_t kFileRecordSequential = 2;
inline constexpr uint8_t kFileRelative = 4;
inline constexpr uint8_t kFileIndexed = 6;
inline constexpr uint8_t kFileLineSequential = 8;
// Open modes (low four bits) and their modifiers.
inline constexpr uint8_t kOpenInput = 0;
inline constexpr uint8_t kOpenInputOutput = 1;
inline constexpr uint8_t kOpenOutput = 2;
inline constexpr uint8_t kOpenExtend = 3;
inline constexpr uint8_t kOpenShared = 0x10;        // not opened exclusively
inline constexpr uint8_t kOpenReplaceFile = 0x20;   // OUTPUT replaces an existing file
// Access modes (high four bits).
inline constexpr uint8_t kAccessForward = 0x00;
inline constexpr uint8_t kAccessBackward = 0x10;
inline constexpr uint8_t kAccessKeyed = 0x20;
// Open states.
inline constexpr uint8_t kStateClosed = 0;
inline constexpr uint8_t kStateOpen = 1;
inline constexpr uint8_t kStateEndMet = 0x02;       // with kStateOpen: an end of file was met
inline constexpr uint8_t kStateSystemHandle = 0x11; // osHandle holds a system handle
inline constexpr uint8_t kStateLocked = 0x21;       // ... that holds the exclusive range
// START conditions: a key (or record number) equal, the last not greater,
// the first not less; the last or the first record.
inline constexpr uint8_t kStartEqual = 0x00;
inline constexpr uint8_t kStartNotGreater = 0x10;
inline constexpr uint8_t kStartNotLess = 0x20;
inline constexpr uint8_t kStartLast = 0x40;
inline constexpr uint8_t kStartFirst = 0x80;

// Everything the utility knows about one file. Zero-filled when taken.
struct UtilityFileBlock {
  uint32_t reserved[2];          // left to the command
  char fileName[1040];
  int16_t fileNameLength;
  uint8_t organization;          // kFile*
  uint8_t variableRecords;       // 1 when records vary in length
  uint32_t maxRecordLength;
  uint32_t minRecordLength;
  uint32_t errorNumber;          // of the last operation, 0 none
  uint8_t openMode;              // kOpen*
  uint8_t accessMode;            // kAccess*
  uint8_t openState;             // kState*
  uint8_t startCondition;        // kStart*
  void* recordArea;
  uint32_t recordLength;
  uint8_t fileIdLength;
  uint8_t fileId[8];
  intptr_t osHandle;             // a system file handle (kStateSystemHandle)
  uint32_t systemError;          // shown with errors 3 and 1060
  uint32_t relativeRecordNumber;
  uint8_t partKeyNumber[256];    // the key number of each key part (0 prime)
  uint8_t keyOfReference;
  uint8_t errorKeyNumber;
  uint16_t startKeyLength;       // 0 the whole key
  // A copy of the indexed file's header (FU0GETIX), each field as a number.
  uint32_t headerWord10;
  uint32_t headerWord12;
  uint32_t headerWord14;
  uint32_t headerMinRecordLength;
  uint32_t headerMaxRecordLength;
  uint8_t recordForm;            // 1 plain, 2 compressed records
  uint8_t fillCharacter21;
  uint8_t fillCharacter22;
  uint8_t headerByte23;          // 1 or 2
  uint8_t headerByte24;
  uint32_t keyCount;
  uint32_t keyPartCount;
  uint32_t duplicateKeyCount;
  uint32_t blockSize;            // bytes 26-27
  uint32_t headerWord28;
  uint32_t largeBlockSize;       // bytes 30-31
  uint32_t headerFlags;          // bytes 32-35
  uint32_t headerWord40;
  uint32_t blockCount;           // the blocks of the file, block 0 included
  uint32_t recordCount;
  uint32_t headerWord54;
  uint32_t headerWord56;
  uint32_t headerWord64;
  uint32_t headerWord68;
  uint32_t headerWord72;
  uint32_t headerWord80;
  uint32_t headerWord84;
  uint32_t headerWord92;
  uint32_t headerWord96;
  uint8_t headerBytes104[4];     // bytes 104 to 107
  uint32_t headerWord108;
  uint32_t headerWord112;
  UtilityKeyPart keyParts[kMaxKeyParts];
  uint8_t bomOverride;           // nonzero: a Unicode line file gets byte-order mark kind 4
};

// Utility error numbers of whole-file locks and indexed headers.
inline constexpr uint32_t kErrorNotSystemHandle = 0x10501;
inline constexpr uint32_t kErrorLockViolation = 0x10502;
inline constexpr uint32_t kErrorLockFailed = 0x10503;
inline constexpr uint32_t kErrorUnlockFailed = 0x10504;

// Begins (flag 0) or ends (flag 1) the context's file manager session.
FILETOOLS_API int32_t FU0FLENV(UtilityContext* context, int32_t flag);
// The record operations: 0, or -1 with the block's errorNumber set.
FILETOOLS_API int32_t FU0FLOPN(UtilityContext* context, UtilityFileBlock* file);
FILETOOLS_API int32_t FU0FLCLS(UtilityContext* context, UtilityFileBlock* file);
FILETOOLS_API int32_t FU0FLRED(UtilityContext* context, UtilityFileBlock* file);
FILETOOLS_API int32_t FU0FLWTE(UtilityContext* context, UtilityFileBlock* file);
FILETOOLS_API int32_t FU0FLRWT(UtilityContext* context, UtilityFileBlock* file);
FILETOOLS_API int32_t FU0FLDEL(UtilityContext* context, UtilityFileBlock* file);
FILETOOLS_API int32_t FU0FLSTR(UtilityContext* context, UtilityFileBlock* file);
// Maps a file manager result code to the block's errorNumber with table
// 0 (OPEN, CLOSE) or 1 (record operations): 0 mapped, -1 not.
FILETOOLS_API int32_t FU0FLERR(UtilityContext* context, UtilityFileBlock* file, uint32_t code, int32_t selector);
// Shows the message of the block's errorNumber; FU0MESS's answer.
FILETOOLS_API int32_t FU0FLMES(UtilityContext* context, UtilityFileBlock* file);
// 'L' takes, 'U' releases the file manager's exclusive range on a block
// that holds a system handle: 0 or -1.
FILETOOLS_API int32_t FU0FLLOC(UtilityContext* context, UtilityFileBlock* file, char request);
// Copies a whole file (overwrite mode 0 refuse, 1 overwrite, other ask):
// 0 or a utility message number.
FILETOOLS_API int32_t FU0FCPY(UtilityContext* context, const char* source, const char* target, int32_t mode);
// Deletes a file nobody has open: 0 or a utility message number; with 1143
// the system error as "0x%08X" in `detail` (11 bytes).
FILETOOLS_API int32_t FU0FDEL(UtilityContext* context, const char* name, char* detail);
// Reads and checks the header of the indexed file `fileName` into the
// block: 0, or -1 with errorNumber set.
FILETOOLS_API int32_t FU0GETIX(UtilityContext* context, UtilityFileBlock* file);

// ----- Commands ---------------------------------------------------------------------
// Each takes an argument count and vector like a program's main function
// (either syntax) and answers 0 (also when the user declined to replace an
// existing output file) or -1 after its message.
// A file converted field by field between its text form (line
// sequential) and its binary form (record sequential, variable records).
FILETOOLS_API int32_t FU1CONV(int32_t count, char** arguments);
// Removes the shift codes 0x28 and 0x29 from the first `length` bytes of
// `buffer` in place, keeping the other bytes in order; the bytes kept.
FILETOOLS_API int32_t DelShiftCode(char* buffer, int32_t length);
// A record sequential, relative or indexed file from (or, with -e,
// extended by) a record sequential file of variable-length records.
FILETOOLS_API int32_t FU1LOAD(int32_t count, char** arguments);
// An indexed file rebuilt into a new one with the same attributes and keys.
FILETOOLS_API int32_t FU1REORG(int32_t count, char** arguments);
// The records of a file sorted by up to 64 keys (-s) into a record
// sequential file of variable-length records, by the registered sort
// product or recordcollator.
FILETOOLS_API int32_t FU1SORT(int32_t count, char** arguments);
// Every record of a record sequential, relative or indexed file to a
// record sequential file of variable-length records.
FILETOOLS_API int32_t FU1ULOAD(int32_t count, char** arguments);

// ----- Recovery of damaged indexed files -----------------------------------------------
// An indexed file rebuilt from its data blocks: arguments 1 the damaged
// file, 2 the record sequential file for unrecoverable records (or null),
// 3 (only from CFURCOV) the result area's address in decimal digits. 0 all
// counted records recovered, 1 fewer, else the first failure's result.
FILETOOLS_API int32_t FU1RCOV(int32_t count, char** arguments);
// The damage mark of an indexed file cleared: argument 1 the file, 2 (only
// from CFURCOVS) the result area's address. 0 or the failure's result.
FILETOOLS_API int32_t FU1RCOVS(int32_t count, char** arguments);
// The same for programs, under the file manager lock; `area` receives every
// text of the run (at most 1,553 bytes with the terminator). 133 when the
// lock is not had.
FILETOOLS_API int32_t CFURCOV(const char* indexed, const char* sequential, char* area);
FILETOOLS_API int32_t CFURCOVS(const char* indexed, char* area);

// Records of a file dumped on standard output in hexadecimal and as
// characters, from a start position to an end condition: 0 when at least
// one record was shown.
FILETOOLS_API int32_t FU1BRWS2(int32_t count, char** arguments);
// The attributes and keys of an indexed file as a report.
FILETOOLS_API int32_t FU1ATTR(int32_t count, char** arguments);

// ----- COBOL file subroutines ---------------------------------------------------------
// Their parameter record, the builders of their command lines and the
// eight COB_FILE_* entries.
#include "files/tools/subroutines/file_subroutines.h"
