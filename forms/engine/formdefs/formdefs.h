// formdefs: the form definition library's entries that the overlay
// libraries call: the file entries (`fcs*`) through which overlay files are
// opened and read, and the conversion of texts of the maker's code set YMK
// into Shift-JIS with its conversion block.
#pragma once

#include <cstdint>

#define FORMDEFS_API extern "C" __attribute__((visibility("default")))

// Open modes of fcsopenfile.
inline constexpr int32_t kFcsOpenReadWrite = 18;        // read and write, no sharing
inline constexpr int32_t kFcsOpenCreate = 4112;         // create or truncate, read and write
inline constexpr int32_t kFcsOpenReadShared = 32;       // any other value: read, shared reading

// The conversion block: zero-filled by its owner, one per drawing or
// conversion pass, released with miconv_relase at the end of the pass.
struct FormConversionBlock {
  int32_t ymk_to_sjis_table;  // single-byte table the YMK to Shift-JIS converter is open with; 0 not open
  uint8_t reserved[500];
};
static_assert(sizeof(FormConversionBlock) == 504);

// Opens a file by name; 0 and the handle, or a negative code chosen by the
// system error (stored in *system_error): -209 not found, -212 bad path,
// -218 access denied, -202 sharing violation, -223 too many open files, ...
// `access_context` is the caller's URL-access parameters (may be null).
FORMDEFS_API int32_t fcsopenfile(const char* name, int32_t mode, int32_t* handle, int32_t* system_error,
                                 void* access_context);
// Bytes read (fewer at the end of the file), or -1.
FORMDEFS_API int32_t fcsread(int32_t handle, void* buffer, uint32_t count, int32_t* system_error);
// The new position from the start, or -1; method 0 start, 1 current, 2 end.
FORMDEFS_API int32_t fcslseek(int32_t handle, int32_t distance, int32_t method, int32_t* system_error);
FORMDEFS_API int32_t fcsclose(int32_t handle, int32_t* system_error);

// YMK text to Shift-JIS: table 1 the kana form of the single bytes, any
// other the Latin form; characters without a counterpart become substitutes.
// 0 converted; -2 no room in the destination; -4 a broken source (a shift
// run cut in half); -1 bad arguments. *out_length receives the bytes written.
FORMDEFS_API int32_t ebymktosjis(const char* source, int32_t source_length, char* destination, int32_t capacity,
                                 int32_t* out_length, int32_t table, int32_t double_mode,
                                 const char* single_substitute, const char* double_substitute,
                                 int32_t conversion_mode, FormConversionBlock* block);
// Releases what the conversions opened into the block; 0.
FORMDEFS_API int32_t miconv_relase(FormConversionBlock* block);
