// The form definition file format and the operations of the conversion core
// on it. A file is a big-endian byte image: a header of 256, 384 or 1024
// bytes, then the present sections in ascending section number, each section
// running from its offset (an int32 slot of the header, 0 when absent) to the
// next present section's offset, the last to the total length. The section
// directory says where each section's slots lie and how its records are laid
// out; the layout records and field rows give every record shape field by
// field; the conversion masks tell which field types a code pair converts.
#pragma once

#include <cstdint>

#include "forms/engine/formdefs/formdefs.h"

namespace formdefs {

// Field type codes; a type mask is an OR of them.
inline constexpr uint16_t kBytes = 0;
inline constexpr uint16_t kZoned = 0x0400;
inline constexpr uint16_t kInt32 = 0x0800;
inline constexpr uint16_t kInt16 = 0x1000;
inline constexpr uint16_t kAlnum = 0x2000;
inline constexpr uint16_t kNational = 0x4000;
inline constexpr uint16_t kMixed = 0x8000;

inline constexpr int kLayoutCount = 157;    // entry 0 empty, then L1 to L156
inline constexpr int kFieldRowCount = 375;  // row 0 empty
inline constexpr int kMaskCount = 256;      // file code kind * 16 + requested kind

// Header positions the core reads.
inline constexpr int kHeaderClass = 9;
inline constexpr int kHeaderVersion = 13;
inline constexpr int kHeaderTotalLength = 16;
inline constexpr int kHeaderCodeKind = 32;
inline constexpr int kHeaderDirectoryFlags = 33;  // bit 6 variant A, bit 0 unit mode
inline constexpr int kHeaderCharsetClass = 58;
inline constexpr int kHeaderEndMark = 508;
inline constexpr int kSection1LengthSlot = 136;
inline constexpr int kSection9OffsetSlot = 176;
inline constexpr int kSection9OffsetCopy = 172;
inline constexpr int kFillerSection = 63;  // plus the variant bit: the overflow entry
inline constexpr int kLastFillerSection = 71;
inline constexpr int kShortHeaderEnd = 384;  // slots at or above it exist only in 1024-byte headers
inline constexpr uint16_t kLongestSectionEntry = 65534;

// Header validity codes.
inline constexpr int32_t kBadCharsetClass = -251;
inline constexpr int32_t kBadVersion = -252;
inline constexpr int32_t kTooLong = -253;
inline constexpr int32_t kBadHeader = -254;
inline constexpr int32_t kInvalidRequest = -901;
inline constexpr int32_t kNoMemory = -401;

// The fixed tables.
extern const SectionDirEntry kDirectoryB[kSectionCount];
extern const LayoutRecord kLayouts[kLayoutCount];
extern const FieldRow kFieldRows[kFieldRowCount];
extern const uint16_t kConversionMasks[kMaskCount];

// The header size of a file: 1024 (PMD layout), 256 (class 0, version 1
// to 7) or 384.
uint32_t header_size(uint8_t definition_class, uint8_t version);
// The six validity rules for a header of at least 512 bytes (the bytes at
// 508 to 511 are read only when rule 1 asks for them): 0, -251 to -254, or
// -901. `requested_kind` is the code kind asked for in memory; `keep_kind`
// asks to keep the file's code kind.
int32_t check_header(const uint8_t* header, uint32_t available, uint8_t requested_kind, bool keep_kind);

// Table building, directory variant and rotation.
// Fills the context's layout, field row and conversion mask tables.
int32_t fcbuildlayout(FormDefContext* context);
// Fills the section directory of the variant (1: A, else B).
int32_t fcbuilddir(FormDefContext* context, int32_t variant);
// A directory flag of the output or input header (`header_choice`): `query` 1 the variant bit, else bit 0 times 2.
int32_t fcdirbit(FormDefContext* context, int32_t header_choice, int32_t query);
// Rotates the output entries 163 to 168 between the variant A and B orders (`direction` 1: after a read).
int32_t fcrotate(FormDefContext* context, int32_t direction);

// Slots of the output header.
// Copies a 16-bit number, its bytes swapped unless `native`.
int32_t fcget16(const void* source, void* destination, uint8_t native);
// Copies a 32-bit number, its bytes swapped unless `native`.
int32_t fcget32(const void* source, void* destination, uint8_t native);
// The sections' lengths from the offsets of the output header (an overflow entry for one over 65534 bytes).
int32_t fcseclengths(FormDefContext* context, uint8_t keep_big_endian);
// Reads the sections' offsets from the output header's slots.
int32_t fcgetoffsets(FormDefContext* context, uint32_t* offsets, uint8_t native);
// Writes the sections' offsets into the output header's slots.
int32_t fcputoffsets(FormDefContext* context, const uint32_t* offsets, uint8_t native);
// Writes each section's distance from the output header into its slot (0: no data).
int32_t fcputaddresses(FormDefContext* context, uint8_t native);
// Writes the sections' 16-bit lengths into the output header.
int32_t fcputlengths(FormDefContext* context, uint8_t native);

// Memory blocks of a definition.
// Records a result code in the error block (the message hook asked when it is not quiet).
void record_error(FormDefError* error, int32_t code);
// The message hook that answers a recorded code when the error block is not
// quiet (its reply byte); none answers 0. Returns the hook it replaces.
using MessageHook = uint8_t (*)(int32_t code, uint32_t owner);
// Installs `hook` (null: none) for every later recorded code.
MessageHook set_message_hook(MessageHook hook);
// How many memory blocks the context holds (a default when it does not say).
uint16_t block_capacity(const FormDefContext* context);
// Allocates a block of its size.
int32_t fcallocblock(MemBlock* block);
// Frees a block (one carved from the output reservation goes with it).
void fcfreeblock(MemBlock* block);
// Places a section in the first block of its side with room for it.
int32_t fcplacesection(FormDefContext* context, int32_t side, int32_t section);
// Adds an output block carved from the reservation; kNoMemory when none is left.
int32_t fcnewoutblock(FormDefContext* context, FormDefError* error);
inline constexpr int32_t kHeaderPhase = 1;
inline constexpr int32_t kSectionPhase = 2;
// The section phase derives the lengths from the converted header, whose
// integers are big-endian when `keep_big_endian` is 1.
int32_t fcallocinput(FormDefContext* context, FormDefError* error, int32_t phase, uint8_t keep_big_endian = 0);
// The input sections 1 to 71 in the order of the file (the overflow entry
// right after the section it continues): their count into `order`.
int fcreadorder(const FormDefContext* context, int* order);
// The section the overflow entry continues (0 the header), or -1 when the
// overflow entry is empty.
int overflow_owner(const FormDefContext* context, int overflow);
// Entries of the sort work table (12 bytes each, plus a 2-byte index entry)
// that the pool collectors of the input image may fill; never fewer than
// they store.
inline constexpr int32_t kSortTableEntrySize = 12;
inline constexpr uint8_t kWriteDirection = 3;  // `ConvSettings.direction` of a write
// Counts the references of the input image's pools for the conversion settings.
int32_t fccountrefs(FormDefContext* context, ConvSettings* settings);

// The conversion driver's two work blocks of one call, released together.
struct DriverWorkAreas {
  MemBlock conversion_buffer;  // 131072 bytes, each section is built here
  MemBlock sort_table;         // sized by `fccountrefs`
};
inline constexpr int32_t kFreeAllWork = 0;
inline constexpr int32_t kKeepWork = 1;
inline constexpr int32_t kFreeSortTable = 2;
// 0 frees both blocks, 1 neither, 2 only the sort work table; any other
// request is refused with -901 and frees nothing.
int32_t fcfreework(DriverWorkAreas* areas, int32_t which);

}  // namespace formdefs
