// The COBOL file subroutines (COB_FILE_*) and the builders that turn their
// one parameter record into the argument vector of a utility command. The
// record is laid out byte for byte as the COBOL program declares it;
// characters are in the program's code set (ASCII-compatible, or EBCDIC in
// an EBCDIC-type program), numbers binary in the machine's byte order.
#pragma once

#include <cstddef>
#include <cstdint>

#include "files/tools/filetools.h"

#pragma pack(push, 1)
// One part of a key: "E" ends the key, "C" says the next entry continues
// it; duplicates "D" (anything else: none).
struct SubroutineKeyPart {
  uint32_t offset;
  uint16_t length;
  char kind;
  char duplicates;
};
// One sort key: type code 1 to 22, order "A" or "D".
struct SubroutineSortKey {
  uint16_t type;
  uint8_t reserved1[2];
  uint32_t offset;
  uint32_t length;
  char order;
  uint8_t reserved2[3];
};
// One conversion item: kind digit "1" to "9" and its length.
struct SubroutineConversionItem {
  char kind;
  uint8_t reserved[3];
  uint32_t length;
};

struct FileSubroutineRecord {
  char inputName[520];           // space padded; the file to delete, the source of a copy or move
  char inputOrganization;        // "I", "R", "S" or "L"
  char inputFormat;              // "F" or "V"
  uint8_t reserved522[2];
  uint32_t inputRecordLength;
  char outputName[520];          // space padded; the target of a copy or move
  char outputOrganization;       // "I", "R" or "S"
  char outputFormat;
  uint8_t reserved1050[6];
  uint32_t outputRecordLength;
  uint16_t keyPartCount;         // at most 255 used
  char nationalKeys;             // "Y": nationalAttributes apply
  uint8_t reserved1063;
  SubroutineKeyPart keyParts[255];
  char extend;                   // "E": a load extends the output
  uint8_t reserved3105[3];
  uint16_t sortKeyCount;         // at most 64 used
  uint8_t reserved3110[2];
  SubroutineSortKey sortKeys[64];
  char conversionDirection;      // "B" to binary, "T" to text
  uint8_t reserved4137[5];
  uint16_t conversionItemCount;  // at most 256 used
  SubroutineConversionItem conversionItems[256];
  char codeSet;                  // "0" sjis, "1" ebcdica, "2" ebcdick, binary zero none
  uint8_t reserved6193[7];
  char messageArea[1024];        // receives the result text, terminated
  uint16_t nationalAttributes[255];  // per key part: 1 alphanumeric, 2 national
};
#pragma pack(pop)

static_assert(sizeof(SubroutineKeyPart) == 8);
static_assert(sizeof(SubroutineSortKey) == 16);
static_assert(sizeof(SubroutineConversionItem) == 8);
static_assert(offsetof(FileSubroutineRecord, inputRecordLength) == 524);
static_assert(offsetof(FileSubroutineRecord, outputName) == 528);
static_assert(offsetof(FileSubroutineRecord, outputRecordLength) == 1056);
static_assert(offsetof(FileSubroutineRecord, keyPartCount) == 1060);
static_assert(offsetof(FileSubroutineRecord, keyParts) == 1064);
static_assert(offsetof(FileSubroutineRecord, extend) == 3104);
static_assert(offsetof(FileSubroutineRecord, sortKeyCount) == 3108);
static_assert(offsetof(FileSubroutineRecord, sortKeys) == 3112);
static_assert(offsetof(FileSubroutineRecord, conversionDirection) == 4136);
static_assert(offsetof(FileSubroutineRecord, conversionItemCount) == 4142);
static_assert(offsetof(FileSubroutineRecord, conversionItems) == 4144);
static_assert(offsetof(FileSubroutineRecord, codeSet) == 6192);
static_assert(offsetof(FileSubroutineRecord, messageArea) == 6200);
static_assert(offsetof(FileSubroutineRecord, nationalAttributes) == 7224);

// ----- Argument builders ---------------------------------------------------------
// Each writes one argument of a command line (terminated) into `output`
// (8,192 bytes) and answers its length; 0: nothing to add.
inline constexpr size_t kBuilderOutputSize = 8192;
// The input file name (a refused field is passed on whole).
FILETOOLS_API int32_t FU0CSTRIF(const FileSubroutineRecord* record, char* output);
// "-o" and the output file name.
FILETOOLS_API int32_t FU0CSTRO(const FileSubroutineRecord* record, char* output);
// "-b" and the address of the record's message area in decimal.
FILETOOLS_API int32_t FU0CSTRB(const FileSubroutineRecord* record, char* output);
// "-e" for a load that extends its output.
FILETOOLS_API int32_t FU0CSTRE(const FileSubroutineRecord* record, char* output);
// "-k" and the code set: unicode (",BE") for a Unicode program, else by
// the code-set digit.
FILETOOLS_API int32_t FU0CSTRK(const FileSubroutineRecord* record, char* output);
// "-i" and the input attributes.
FILETOOLS_API int32_t FU0CSTRI(const FileSubroutineRecord* record, char* output);
// "-d" and the output attributes with the key list.
FILETOOLS_API int32_t FU0CSTRD(const FileSubroutineRecord* record, char* output);
// The key list alone: "(OFFSET,LENGTH[,N]/...)[,D]" groups joined by ";".
FILETOOLS_API int32_t FU0CSTRDK(const FileSubroutineRecord* record, char* output);
// "-s" and the sort keys.
FILETOOLS_API int32_t FU0CSTRS(const FileSubroutineRecord* record, char* output);
// "-c" and the conversion items.
FILETOOLS_API int32_t FU0CSTRC(const FileSubroutineRecord* record, char* output);

// ----- COBOL subroutines -----------------------------------------------------------
// The five command subroutines answer the command's result, or -1 when the
// file manager lock could not be had; copy, move and delete 0 or -1. Every
// one leaves a text in the record's messageArea.
FILETOOLS_API int32_t COB_FILE_CONVERT(FileSubroutineRecord* record);
FILETOOLS_API int32_t COB_FILE_LOAD(FileSubroutineRecord* record);
FILETOOLS_API int32_t COB_FILE_UNLOAD(FileSubroutineRecord* record);
FILETOOLS_API int32_t COB_FILE_SORT(FileSubroutineRecord* record);
FILETOOLS_API int32_t COB_FILE_REORGANIZE(FileSubroutineRecord* record);
FILETOOLS_API int32_t COB_FILE_COPY(FileSubroutineRecord* record);
FILETOOLS_API int32_t COB_FILE_MOVE(FileSubroutineRecord* record);
FILETOOLS_API int32_t COB_FILE_DELETE(FileSubroutineRecord* record);
