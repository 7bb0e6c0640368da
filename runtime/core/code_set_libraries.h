// The ANSI code page's lead bytes and the code-set conversion libraries of
// programs of the maker's code set, as the PCB records them.
#pragma once

#include <stdint.h>

// The ANSI code page's lead bytes (PCB.lead_byte_table): a count, then the
// pairs {first lead byte, last lead byte}.
struct LEAD_BYTE_TABLE {
  uint32_t count;
  uint8_t ranges[6][2];
};
static_assert(sizeof(LEAD_BYTE_TABLE) == 16, "count and up to six pairs");

// The code-set conversion libraries of programs of the maker's code set
// (PCB.conversion_library_table): charsetbase, charsetlib, charinfolib, then
// their 13 entries in the order the process start resolves them.
struct CONVERSION_LIBRARY_TABLE {
  void* libraries[3];
  void* entries[13];
};

// charsetlib's text conversions between ANSI and the maker's code set YMK
// (Je: to YMK, Ej: back), by their place in CONVERSION_LIBRARY_TABLE.entries.
// Open takes (1, 0) for programs of code set 8, (0, 0) for code set 24;
// each returns 0 for success.
#define CONVERSION_TO_YMK_OPEN 6
#define CONVERSION_FROM_YMK_OPEN 7
#define CONVERSION_TO_YMK_CLOSE 8
#define CONVERSION_FROM_YMK_CLOSE 9
#define CONVERSION_TO_YMK 10
#define CONVERSION_FROM_YMK 11
// charsetbase's single-character conversion to YMK, (character, 1,
// substitute) -> the converted character.
#define CONVERSION_TO_YMK_CHARACTER 4
// and its single-character conversion from YMK, with the same arguments.
#define CONVERSION_FROM_YMK_CHARACTER 5
typedef int32_t (*YmkCharacterRoutine)(int32_t character, int32_t kind, int32_t substitute);
typedef int32_t (*YmkOpenRoutine)(int32_t kind, int32_t reserved);
typedef int32_t (*YmkConvertRoutine)(const char* source, int32_t length, char* target, int32_t size,
                                     int32_t* produced);
typedef int32_t (*YmkCloseRoutine)(void);
