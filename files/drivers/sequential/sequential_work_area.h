// The sequential driver's FWA: the common header, then one access-method
// unit (an ACB and its RPL) per physical file (the files of a
// concatenation, or the one file), the record-number area the RPLs name as
// their key, and the file the requests go to. The run-time core reads only
// the header.
#pragma once

#include <cstdint>
#include <cstring>

#include "files/drivers/native/native_frame.h"

namespace recdrivers {

// The reading state of a unit served by direct transfer: what the last
// system read delivered into the layer's buffer and how far READs took it.
struct DirectReading {
  uint32_t delivered;   // bytes of the last read; 0 after a read that found the end
  uint32_t next;        // the first byte not yet taken
  bool started;         // a read was made since the unit was opened
};

struct SequentialUnit {
  ACB acb;
  RPL rpl;
  DirectReading direct;
};

struct SequentialWorkArea {
  FileWorkArea header;
  uint16_t current_file;      // the unit requests go to
  uint16_t unit_count;
  uint8_t record_number[4];   // the RPLs' key area
  SequentialUnit* units;
};

inline SequentialWorkArea* sequential_area(const FileControlBlock* file) {
  return static_cast<SequentialWorkArea*>(file->work_area);
}

// FileDescriptionBlock.record_flags
inline constexpr uint8_t kSequentialOptional = 0x80;
inline constexpr uint8_t kStatus04Wanted = 0x40;
inline constexpr uint8_t kVariableRecords = 0x08;
inline constexpr uint8_t kLengthWanted = 0x04;

// FileControlBlock.assign_options
inline constexpr uint8_t kAssignModOption = 0x80;
inline constexpr uint8_t kAssignConcatOption = 0x40;

// Shared with the external handler's sequential driver: the number of
// units (files of a concatenation) a file has, the size of an FWA head
// rounded for the units behind it, and the option words of a unit's ACB
// and RPL by open mode.
uint32_t sequential_unit_count(const FileControlBlock* file);
inline uint32_t sequential_area_head(size_t size) { return (static_cast<uint32_t>(size) + 7) & ~7u; }
struct SequentialOptionWords {
  uint32_t acb, rpl;
};
SequentialOptionWords sequential_option_words(uint8_t mode);

// NativeDriver.work_area_size, path_count and access_paths of another file
// system's sequential driver whose FWA head `Area` counts its members
// (`member_count`) and holds their ACB and RPL pairs (`members`) behind it.
template <typename Area, typename Member>
uint32_t member_area_size(const FileControlBlock* file) {
  return sequential_area_head(sizeof(Area)) + sequential_unit_count(file) * static_cast<uint32_t>(sizeof(Member));
}
template <typename Area>
uint32_t member_path_count(const FileWorkArea* header) {
  return reinterpret_cast<const Area*>(header)->member_count;
}
template <typename Area>
uint32_t member_paths(FileWorkArea* header, ACB** out, bool with_others) {
  auto* area = reinterpret_cast<Area*>(header);
  return key_paths(area->members, area->member_count, out, with_others);
}

// ACB.options_2 of a sequential file's ACBs by its open mode, description
// and OPEN phrase (shared with the external handler's sequential driver).
uint32_t sequential_option_word_2(const FileControlBlock* file);

// The start of every operation entry, and its report of a refusal.
struct SequentialOperation {
  PROGRAM_CONTROL_AREA* area;
  FileControlBlock* file;
  SequentialWorkArea* work;
  Frame frame;

  SequentialOperation(PROGRAM_CONTROL_AREA* program, FileControlBlock* block);
  const FileDescriptionBlock* description() const { return file->description; }
  SequentialUnit& unit() const { return work->units[work->current_file]; }
  bool at_end() const { return (work->header.state_flags & FWA_AT_END) != 0; }
  bool positioned() const { return (work->header.position_flags & kPositionEstablished) != 0; }
  void clear_position() const { work->header.position_flags &= static_cast<uint16_t>(~kPositionEstablished); }
  void set_position() const { work->header.position_flags |= kPositionEstablished; }
  bool variable() const { return (description()->record_flags & kVariableRecords) != 0; }
  // A check failed before any request: reported at once; -1.
  int32_t refuse(int16_t code, const char* text) const;
  // The feedback of the current unit's RPL, mapped and reported; -1.
  int32_t report_feedback() const;
  // The checks of a WRITE or REWRITE length; 0 when it may go on.
  int32_t length_refused() const;
  // After a successful READ: the length, the position, 'R'.
  void after_read(uint32_t length) const;
};

// The driver's description for the frame.
extern const NativeDriver kSequentialDriver;

// The entries of direct transfer (not exported: reached through the slots).
int32_t direct_read(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
int32_t direct_write(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);

}  // namespace recdrivers

// The driver's exported entries.
RECDRIVERS_API int32_t QTR5VSEQ(PROGRAM_CONTROL_AREA* area, intptr_t code_or_file, FILE_CONTROL_BLOCK_LIST* list);
RECDRIVERS_API int32_t QTR5VSEQ_yclosee(void* owner, FileWorkArea* area, int32_t code);
RECDRIVERS_API int32_t QTR5VSEQ_yrdinsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
RECDRIVERS_API int32_t QTR5VSEQ_ywrotsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
RECDRIVERS_API int32_t QTR5VSEQ_yrwiosq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
RECDRIVERS_API int32_t QTR5VSEQ_yrdinunc(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
// The physical names of a concatenated file into its units: 0, or -1 when a
// name cannot be converted.
RECDRIVERS_API int32_t QTR5FINF(PCB* pcb, FileControlBlock* file);
