// formdefs: the form definition library. It holds the blocks of a form
// definition in memory (the definition context with its section entries and
// memory blocks, the conversion settings, the error record), the memory
// block primitives every caller shares (`fralloc`, `frfree`), the release of
// a definition's blocks (`fcmfree`), the read and write entries (`fcrmain`,
// `fcrcancel`, `fcwmain`, `fcwcancel`),
// the file entries (`fcs*`, local names or URLs) through which form and
// overlay files are opened and read, the path checks (`fck*`), and the code
// conversions between YMK
// (the maker's EBCDIC-based Japanese code set), Shift JIS, EUC and UCS-2,
// through the outside iconv library or the library's own tables.
#pragma once

#include <cstddef>
#include <cstdint>

#define FORMDEFS_API extern "C" __attribute__((visibility("default")))

// Open modes of fcsopenfile.
inline constexpr int32_t kFcsOpenReadWrite = 18;        // read and write, no sharing
inline constexpr int32_t kFcsOpenCreate = 4112;         // create or truncate, read and write
inline constexpr int32_t kFcsOpenReadShared = 32;       // any other value: read, shared reading

// The conversion context of the iconv binding: zero-filled by its owner,
// passed to every converter, released with miconv_relase at the end.
inline constexpr int kMiconvTypes = 24;  // conversion types 1 to 23; index 0 unused
struct MiconvContext {
  void* library;  // the loaded conversion library; null when not loaded
  void* iconv_open_entry;
  void* iconv_ext_entry;
  void* iconv_entry;
  void* iconv_error_entry;
  void* iconv_close_entry;
  uint32_t reserved;     // not read or written by the binding
  int32_t load_failed;   // set when loading failed: later loads fail at once
  void* handles[kMiconvTypes];    // open library handles by type; null not open
  uint8_t* settings[kMiconvTypes];  // the 160-byte settings block of each handle (fralloc)
  int32_t selectors[kMiconvTypes];  // the selector each handle was opened with
  int32_t keep;     // not 0: miconv_relase does nothing
  int32_t loaded;
  uint8_t* input_buffer;
  uint32_t input_size;
  uint8_t* output_buffer;
  uint32_t output_size;
  char library_path[256];  // the install folder, then the library's file name
};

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
// Closes a handle of fcsopenfile and forgets it: 0, or -1 (system error stored).
FORMDEFS_API int32_t fcsclose(int32_t handle, int32_t* system_error);
// The size of an open file as the URL access base library reports it (a
// local file's size, a URL's Content-Length), or -1 when no size is known.
FORMDEFS_API int32_t fcsgetfilesize(int32_t handle, int32_t* system_error);
// Bytes written; fewer than asked store 112 (disk full), none of a non-zero
// count gives -1 with 112; -1 when the write fails.
FORMDEFS_API int32_t fcswrite(int32_t handle, const void* buffer, uint32_t count, int32_t* system_error);
// The attributes of a name into *attributes (0xFFFFFFFF when it has none);
// status and result 2 then, else 0.
FORMDEFS_API int32_t fcsgetfileattr3(const char* name, uint32_t* attributes, int32_t* status);
// The full path of a name (the current folder for an empty one) into a
// 256-byte buffer; with check 1 its file part must pass the 8.3 rule. 0,
// -111 longer than 255 characters, -113 no full path, -114 no or a bad file
// part.
FORMDEFS_API int32_t fckpathchk(const char* name, char* buffer, uint8_t check);
// The full path of a name into the 256-byte folder buffer; with a split
// flag other than 0 its file part (8.3 rule) goes to the file buffer and the
// folder keeps its trailing separator. An empty name empties both. Results
// as fckpathchk.
FORMDEFS_API int32_t fckgetdirfile(const char* name, char* folder, char* file, uint8_t split);

// Code conversions. Every string converter takes: source, its length,
// target, capacity, produced count out, selector (1 the EBCDIC kana set, 2
// or 3 the EBCDIC ASCII set), mode (low nibble 1 single-byte, 2
// double-byte, 3 mixed text; bit 0x10 EUC with single shifts, else compact
// EUC), the single- and double-byte substitution texts, the method (0 the
// library of the install folder, then own tables; 1 that library only; 2
// own tables only; 3 as 0, with "formiconv" when no install folder holds
// one) and the conversion context. Results: 0 or flags (bit 0 substitution
// or irreversible conversion, bit 1 a YMK control sequence dropped); -1
// invalid source, mode or selector, or a result longer than the capacity;
// -2 unusable substitution; -3 library not usable; -4 out of memory.
#define FORMDEFS_CONVERTER(name)                                                                             \
  /* One string converter between two code sets, as described above. */                                      \
  FORMDEFS_API int32_t name(const uint8_t* source, uint32_t length, uint8_t* target, uint32_t capacity,     \
                            uint32_t* produced, uint16_t selector, uint8_t mode, const char* single_substitute, \
                            const char* double_substitute, uint8_t method, MiconvContext* context)
// YMK text to Shift JIS.
FORMDEFS_CONVERTER(ebymktosjis);
// Shift JIS text to YMK.
FORMDEFS_CONVERTER(sjistoebymk);
// YMK text to EUC.
FORMDEFS_CONVERTER(ebymktoeuc);
// EUC text to YMK.
FORMDEFS_CONVERTER(euctoebymk);
// Shift JIS text to EUC.
FORMDEFS_CONVERTER(sjistoeuc);
// EUC text to Shift JIS.
FORMDEFS_CONVERTER(euctosjis);
#undef FORMDEFS_CONVERTER
// YMK to UCS-2 through the library only (big-endian, or little-endian when
// `little_endian` is 1); method 0 is taken as 3; 4 for method 2.
FORMDEFS_API int32_t EbymkToUCS2(const uint8_t* source, uint32_t length, uint8_t* target, uint32_t capacity,
                                 uint32_t* produced, uint16_t selector, uint8_t mode, const char* single_substitute,
                                 const char* double_substitute, uint8_t method, int32_t little_endian,
                                 MiconvContext* context);
// One YMK double-byte character to its JIS code (row << 8 | cell): 0
// converted, 1 no JIS equivalent, -1 invalid, -3 or -4 library failure.
FORMDEFS_API int32_t ymktojis(const uint8_t* ymk, uint16_t* jis, uint8_t method, MiconvContext* context);
// As ymktojis; a character without a JIS X 0208 equivalent (also one of the
// user-defined area) takes the two bytes of `substitution` and gives 1; -2
// when they are no JIS pair.
FORMDEFS_API int32_t ymktojis2(const uint8_t* ymk, uint16_t* jis, const uint8_t* substitution, uint8_t method,
                               MiconvContext* context);
// Shift JIS to UCS-2 through the ANSI code page; byte order 9 big-endian,
// 12 little-endian. 0 or -1.
FORMDEFS_API int32_t sjistoucs2(const uint8_t* source, uint32_t length, uint8_t* target, uint32_t capacity,
                                uint32_t* produced, uint8_t mode, const char* single_substitute,
                                const char* double_substitute, int32_t byte_order);

// The library step of every converter; `type` names the pair of code sets
// (1 to 23). 4 for method 2 (nothing done), else the results above.
FORMDEFS_API int32_t miconv_conv(const uint8_t* source, uint32_t length, uint8_t* target, uint32_t capacity,
                                 uint32_t* produced, uint16_t selector, uint8_t mode, const char* single_substitute,
                                 const char* double_substitute, uint8_t method, int32_t type,
                                 MiconvContext* context);
// Opens (or resets and reuses) the handle of `type` and hands out the work
// buffers: 0, -3 or -4.
FORMDEFS_API int32_t miconv_open(void** handle, uint8_t** settings, int32_t type, int32_t selector,
                                 const char* single_substitute, const char* double_substitute,
                                 uint8_t** input_buffer, uint32_t input_size, uint8_t** output_buffer,
                                 uint32_t output_size, uint8_t method, MiconvContext* context);
// 1 loaded, -1 not loadable (remembered in the context).
FORMDEFS_API int32_t miconv_load(MiconvContext* context, uint8_t method);
// Kind 0 the library of the install folder, 1 "formiconv" by name: 0 or -1.
FORMDEFS_API int32_t miconv_loadlib(MiconvContext* context, int32_t kind);
// Frees the loaded conversion library and clears its five entries; 0.
FORMDEFS_API int32_t miconv_unloadlib(MiconvContext* context);
// The install folder of the sibling converter product into the library
// path: its length, 0 when the settings store has none.
FORMDEFS_API int32_t miconv_insdir(MiconvContext* context);
// Closes every handle, frees the settings blocks and work buffers and
// unloads the library, unless the keep flag is set; 0.
FORMDEFS_API int32_t miconv_relase(MiconvContext* context);

// ---------------------------------------------------------------------------
// The blocks of a form definition in memory. The file format itself (header,
// section directory, record layouts) is described in form_format.h.

// One of the 72 entries of the section directory (12 bytes, byte-exact).
struct SectionDirEntry {
  uint16_t offset_slot;   // header offset of the section's int32 offset; 0 none
  uint16_t length_slot;   // header offset of its length; 0 none
  uint8_t layout;         // first layout record of its records; 0 none
  uint8_t alignment;      // 0 none, 1 FFFF terminator, 2 to a multiple of 4, 3 to 256
  uint8_t conversion;     // walking rule; 0 copied unchanged, 10 the filler
  uint8_t zero;
  uint16_t type_mask;     // the field types that occur in the section
  uint8_t zero2[2];
};
static_assert(sizeof(SectionDirEntry) == 12);

// One record shape: `row_count` field rows from `first_row` (8 bytes).
struct LayoutRecord {
  uint16_t row_count;
  uint16_t first_row;
  uint16_t size;           // record size in bytes
  uint16_t element_count;  // 1 one record, 0 counted while converting
};
static_assert(sizeof(LayoutRecord) == 8);

// One field row: `repeat` fields of `width` bytes at `offset` (8 bytes);
// width 0 is a text part whose length a record field gives.
struct FieldRow {
  uint16_t width;
  uint16_t offset;
  uint16_t repeat;
  uint16_t type;  // one of the field type codes of form_format.h
};
static_assert(sizeof(FieldRow) == 8);

// Where one section lies: in a memory block of its side, or nowhere (null).
struct SectionEntry {
  uint8_t* data;
  uint16_t length;
  uint16_t block;  // number of the block that holds it
};

// A memory block of a definition: its free bytes are always at its end.
struct MemBlock {
  uint8_t* pointer;
  void* handle;  // the allocation handle `fralloc` gave
  uint32_t size;
  uint32_t free_bytes;
};

// Section entry indexes: input side j, output side 100 + j.
inline constexpr int kOutputEntryBase = 100;
inline constexpr int kSectionCount = 72;
// Block indexes: input blocks 1 to 9, output block n at 9 + n.
inline constexpr int kFirstInputBlock = 1;
inline constexpr int kLastInputBlock = 9;
inline constexpr int kOutputBlockBase = 9;
inline constexpr uint16_t kDefaultBlockCapacity = 20;
inline constexpr uint32_t kOutputBlockSize = 131072;

// The definition context. The caller allocates it and the arrays it points
// at (the forms print engine: 204 section entries, 20 blocks).
struct FormDefContext {
  uint8_t build_flag;    // 1: the entries build the layout tables before use; 0 once built
  uint8_t mode;          // 0, 1 or 2; fcmfree turns 2 into 1
  uint8_t prepared;      // not 0: the input blocks are already in place
  uint8_t free_kind;     // side handed to fcmfree on failure; in mode 1, 1 also clears the entries
  uint16_t write_state;  // 0 normal, 1 write the output side unconverted, other: write nothing
  SectionDirEntry* directory;  // 72 entries
  LayoutRecord* layouts;       // 157 entries
  FieldRow* field_rows;        // 375 entries
  uint16_t* masks;             // 256 conversion masks
  uint16_t input_blocks;       // count of input blocks (1 to 9)
  uint16_t output_blocks;      // count of output blocks (10 onward)
  SectionEntry* entries;       // input 0 to 71, output 100 to 171
  MemBlock* blocks;            // input 1 to 9, output 9 + n
  uint16_t block_capacity;     // entries of `blocks`; 0 means 20
  // The one reservation the output blocks are carved from, 131072 bytes a
  // block, so that every section lies within 32 bits of the output header
  // (the in-memory offset slots hold those distances). Taken by the first
  // output block, given back when fcmfree frees the output side.
  MemBlock output_reservation;
};

// The caller's error record; the caller's own area may follow it.
struct FormDefError {
  uint8_t quiet;        // 1: no message and no trace
  uint8_t reply;        // the message hook's answer
  uint32_t owner;       // handed to the message hook
  int32_t last_result;  // the code of the last failure recorded
};

// The settings of one conversion call, filled from the request and the
// file's header; the converters keep their running values in them.
struct ConvSettings {
  const char* single_substitute;  // text for unconvertible single-byte characters
  const char* double_substitute;  // text for unconvertible double-byte characters
  uint8_t skip_section25;         // 1: copy section 25 unconverted
  uint8_t skip_section26;         // 1: copy section 26 unconverted
  uint8_t direction;              // 1 header phase of a read, 2 section phase, 3 write
  uint8_t parts;                  // 1 header only, 2 sections only, 3 both
  uint8_t code_pair;              // source code kind << 4 | target code kind
  uint8_t keep_big_endian;        // 1: integers keep the file's order
  uint8_t definition_class;       // header byte 9
  uint8_t version;                // header byte 13
  uint8_t list_text_class;        // header byte 158 (class 0) or 266
  uint8_t converter_options;      // option bits << 4 | conversion option
  uint8_t source_number_form;     // 1 to 3
  uint8_t target_number_form;     // 1 to 3
  uint8_t single_substitute_converted[4];
  uint8_t double_substitute_converted[4];
  uint16_t output_length;  // output length of the last record, field or section converted
  uint16_t type_mask;      // type mask of the current section
  uint8_t section;         // current section number
  uint8_t native_values;   // 1: the output's integers are little-endian
  uint8_t zoned_result;    // 0 empty, 1 blank, 2 digits
  uint8_t start_alignment; // output position modulo 4 at the start of a section
  void* iconv_context;     // the conversion context of the iconv binding
};

namespace printplatform {
struct VuxPara;  // the print job's URL access parameters (forms/platform/printplatform.h)
}

// The file request of the read and write entries; owned and filled by the
// caller, updated by the entries.
struct FormDefRequest {
  char* name;                     // file name or URL; in state 2 the image's address
  const char* single_substitute;  // 1 Shift JIS byte for unconvertible single-byte characters
  const char* double_substitute;  // 2 Shift JIS bytes for unconvertible double-byte characters
  uint8_t skip_section25;         // 1: section 25 is copied, not converted
  uint8_t skip_section26;
  uint8_t drop_list;          // 1: the list section (L66 class 0, L73 classes 16 and 17) is discarded
  uint8_t flags;              // reading: bit 0 search the suffix list, bit 1 copy the suffix back
  uint8_t keep_big_endian;    // 1: integers of the result stay big-endian
  uint8_t list_text_class;    // header byte 158 (class 0) or 266
  uint8_t definition_class;   // header byte 9
  uint8_t version;            // header byte 13
  uint8_t file_code_kind;     // header byte 32 bits 0 to 3
  uint8_t target_code_kind;   // 0 to 8, or 128 for the file's own
  uint8_t state;              // 0 nothing open, 1 `handle` is open, 2 `name` is an image of `handle` bytes
  uint8_t open_kind;          // 1 read sharing reads, else read and write unshared
  uint8_t file_number_form;   // 1 to 3
  uint8_t target_number_form; // 0 derived, else 1 to 3
  uint8_t converter_option;   // low 4 bits: the code converters' option
  uint8_t option_flags;       // bit 1 convert the substitution characters; shifted into the converter options
  int32_t handle;             // open file (state 1) or image length (state 2); 0 none
  uint32_t total_length;      // header byte 16
  printplatform::VuxPara* url_parameters;  // may be null
  uint32_t reserved;
};

// The name that stands for a definition already in memory.
inline constexpr char kMemoryDefinitionName[] = "\\\\\\FORM_CNV\\FCRMAIN\\MEDONMEMORY";

// Reads a form definition (a file by name, an open file, or a memory
// image) into the output side of the tables. 0 or the OR of both
// conversion phases' warning bits; a negative code (in the error block)
// after closing the file and freeing the tables by their free kind.
FORMDEFS_API int32_t fcrmain(FormDefRequest* request, FormDefContext* tables, FormDefError* error,
                             uint8_t close_after);
// Closes the request's open file and frees both sides of the tables: the
// result of fcmfree, or -221 when the close fails (nothing freed).
FORMDEFS_API int32_t fcrcancel(FormDefRequest* request, FormDefContext* tables, FormDefError* error);
// Writes the definition of the tables into the request's file: the input
// side converted first in mode 1 (write state 0), else the output side as
// it is; nothing with a write state above 1. 0 or the conversion's warning
// bits; a negative code after closing the file and freeing the tables by
// their free kind (-901 for a refused code kind or a memory image frees
// nothing). With close-after 1 the file is closed, else left open.
FORMDEFS_API int32_t fcwmain(FormDefRequest* request, FormDefContext* tables, FormDefError* error,
                             uint8_t close_after);
// Closes a file a write left open: 0, or -321 when the close fails.
FORMDEFS_API int32_t fcwcancel(FormDefRequest* request, FormDefError* error);

// A zero-filled block of at least `size` bytes and its handle (stored in
// *handle unless null); null when memory is short.
FORMDEFS_API void* fralloc(uint32_t size, void** handle);
// Frees a block of fralloc, found by its address or, when the address is
// not a block, by the handle: 0 freed, -1 neither names a live block.
FORMDEFS_API int32_t frfree(void* address, void* handle);
// Frees the blocks of a definition's side: 0 input, 1 output, 2 both, 3
// none; mode 2 becomes 1 first. The counts become 0; the entries of the
// side are cleared in mode 0, and in mode 1 when the free kind is 1. 0.
FORMDEFS_API int32_t fcmfree(FormDefContext* context, FormDefError* error, int32_t side);
// 1 when a version byte names the PMD layout (bit 7 set, or 14), else 0.
FORMDEFS_API int32_t fccIsPmdFile(uint8_t version);
