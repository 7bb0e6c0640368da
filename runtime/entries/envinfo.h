// libenvinfo.so: QTRBENVI, through which a program of the process (a host
// program in another language, or a COBOL program) sets a runtime option for
// its run unit. Name and value come in the ANSI code page (type 1), UTF-8
// (type 4) or UTF-16 (type 6) and reach the core's option service in UTF-8.
#pragma once

#include <stdint.h>

#define ENVINFO_API extern "C" __attribute__((visibility("default")))

#define ENVI_TYPE_ANSI 1
#define ENVI_TYPE_UTF8 4
#define ENVI_TYPE_UTF16 6

#define ENVI_DONE 0
#define ENVI_NO_MEMORY (-1)
#define ENVI_BAD_LEVEL (-2)
#define ENVI_BAD_TYPE (-3)
#define ENVI_BAD_LENGTH (-4)
#define ENVI_BAD_NAME (-5)
#define ENVI_BAD_VALUE (-6)
#define ENVI_NO_RUN_UNIT (-7)

// (level, type, name length, name, value length, value): lengths in bytes,
// for type 6 in 16-bit characters.
ENVINFO_API int32_t QTRBENVI(int32_t level, int32_t type, int32_t name_length, const void* name,
                             int32_t value_length, const void* value);
