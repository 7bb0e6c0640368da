/*
 * Turns the read-only description a compiler emitted into the live control area and frame block of
 * a program or method, and links the two in both directions. Each first-entry builder picks the
 * memory that holds the area, stamps it, copies the description's fields and then attaches a frame
 * block. For programs the format level picks the layout: from 64 on the area lies in the work area
 * and the frame block in the frame, below 64 the frame block lies inside the area. Methods draw on
 * two descriptions, their own and their class's.
 */
#include "runtime/core/programs/control_area_build.h"

#include <cstring>

#include "runtime/core/programs/program_checks.h"

namespace runcore {
namespace {

// The offset counts bytes and is signed, because the blocks give some frame offsets as int32_t,
// which can point below the base.
template <typename T>
T* at(void* base, intptr_t offset) {
  return reinterpret_cast<T*>(static_cast<char*>(base) + offset);
}

void stamp_frame_block(FRAME_BLOCK* frame_block, uint8_t kind, PROGRAM_CONTROL_AREA* area) {
  frame_block->kind = kind;
  std::memcpy(frame_block->mark, "LIV", 3);
  frame_block->control_area = area;
}

void stamp_control_area(PROGRAM_CONTROL_AREA* area, uint8_t first_byte, PCB* pcb, RCB* rcb) {
  area->first_byte = first_byte;
  // Three bytes, without the terminator: a fourth would overwrite the start of name_length.
  std::memcpy(area->mark, "LIA", 3);
  area->pcb = pcb;
  area->rcb = rcb;
}

// The block's own fields, common to every format level.
void copy_block_fields(PROGRAM_CONTROL_AREA* area, const ENTRY_INFORMATION_BLOCK* block) {
  // The length is in the low 16 bits, so 0x00010008 gives 8.
  area->name_length = static_cast<uint16_t>(block->name_length);
  area->load_base = block->load_base;
  area->collating_table = block->collating_table;
  area->word_32 = block->word_28;
  // The name is not copied: the pointer leads into the block, which must outlive the area.
  area->program_name = reinterpret_cast<const char*>(block) + block->name_offset;
  area->attributes = block->attributes;
  area->byte_37 = block->byte_45;
  area->flags = block->flags;
  area->code_set = block->code_set;
  area->print_options = block->print_options;
  area->standard_level = block->standard_level;
  area->format_level = block->format_level;
  // This overwrites the whole byte, so PCA_UTF16_SQL has to be added after the copy.
  area->method_flags = block->method_flags;
}

}  // namespace

FRAME_BLOCK* build_frame_block(PROGRAM_CONTROL_AREA* area, const ENTRY_INFORMATION_BLOCK* block, void* work_area,
                               CBL_FRAME* frame) {
  auto* frame_block = at<FRAME_BLOCK>(frame, block->frame_block_offset);
  stamp_frame_block(frame_block, block->frame_block_kind, area);
  // The same offset field counts from the frame or from the work area, depending on this
  // attribute.
  void* resume_base = (block->attributes & ENTRY_RESUME_IN_FRAME) ? static_cast<void*>(frame) : work_area;
  frame_block->resume_table = at<RESUME_TABLE>(resume_base, block->resume_table_offset);
  frame_block->storage = nullptr;
  frame_block->pending_call_request = nullptr;
  frame_block->frame = frame;
  // A call for a new frame replaces the block the area pointed to before.
  area->frame_block = frame_block;
  return frame_block;
}

PROGRAM_CONTROL_AREA* build_program_control_area(PCB* pcb, RCB* rcb, const ENTRY_INFORMATION_BLOCK* block,
                                                 void* reference, CBL_FRAME* frame, void* ccb) {
  bool multithread = (block->attributes & ENTRY_MULTITHREAD) != 0;
  void* work_area = multithread ? static_cast<void**>(reference)[0] : reference;
  if (block->format_level >= 64) {
    auto* area = at<PROGRAM_CONTROL_AREA>(work_area, block->control_area_offset);
    stamp_control_area(area, block->control_area_first_byte, pcb, rcb);
    copy_block_fields(area, block);
    area->frame_size = block->frame_size;
    area->data_base = work_area;
    area->file_descriptor_base = ccb;
    area->national_flags = block->national;
    area->byte_89 = block->byte_62;
    area->word_90 = block->word_10;
    area->host_print_options = block->host_print_options;
    if (multithread) {
      area->word_60 = static_cast<void**>(reference)[1];
      area->name_hash = block->name_hash;
      area->word_84 = block->finalize_objects;
      // The offset counts only when there are objects to finalize; with finalize_objects 0 the
      // pointer is null whatever ccb_offset holds.
      area->ccb_part = block->finalize_objects ? static_cast<char*>(ccb) + block->ccb_offset : nullptr;
    }
    // Below level 70 the bit is ignored: a level 69 block with 0x80 in sql_interface leaves
    // method_flags as copied.
    if (block->format_level >= 70 && (block->sql_interface & ENTRY_UTF16_SQL)) area->method_flags |= PCA_UTF16_SQL;
    build_frame_block(area, block, work_area, frame);
    return area;
  }

  // Older compiler output keeps the control area in the frame for methods
  // and frame-resident programs, and the frame block inside the control area.
  bool in_frame = (block->attributes & ENTRY_RESUME_IN_FRAME) || (block->method_flags & PCA_METHOD);
  // One base serves both the control area and the resume table here, while from level 64 on the
  // attribute moves the resume table alone.
  void* base = in_frame ? static_cast<void*>(frame) : work_area;
  auto* area = at<PROGRAM_CONTROL_AREA>(base, block->control_area_offset);
  FRAME_BLOCK* frame_block = &area->legacy_frame_block;
  // The kind follows from the level, not from frame_block_kind: level 47 gives 24, level 48 gives
  // 28.
  frame_block->kind = block->format_level < 48 ? 24 : 28;
  if (block->format_level >= 48) {
    area->frame_size = block->frame_size;
    area->data_base = work_area;
    area->file_descriptor_base = ccb;
  }
  frame_block->resume_table = at<RESUME_TABLE>(base, block->resume_table_offset);
  // Writes the first four bytes of the work area, a zero and then "GCB", even when the control
  // area itself lies in the frame.
  std::memcpy(work_area, "\0GCB", 4);
  stamp_control_area(area, block->control_area_first_byte, pcb, rcb);
  copy_block_fields(area, block);
  // Forces the low five bits to 12, CODE_SET_ANSI, and keeps the upper three: 0x22 becomes 0x20
  // and then 0x2C. It must follow copy_block_fields, which stores the block's own value.
  if (block->format_level < 36) area->code_set = static_cast<uint8_t>((block->code_set & ~0x13) | 0x0C);
  std::memcpy(frame_block->mark, "LIV", 3);
  frame_block->control_area = area;
  frame_block->frame = frame;
  area->frame_block = frame_block;
  return area;
}

PROGRAM_CONTROL_AREA* build_method_control_area(PCB* pcb, RCB* rcb, const METHOD_INFORMATION_BLOCK* method,
                                                const METHOD_OBJECT_RECORD* record, CBL_FRAME* frame, void* ccb) {
  const CLASS_INFORMATION_BLOCK* owner = class_of_method(method);
  bool multithread = (owner->attributes & ENTRY_MULTITHREAD) != 0;
  // The object's data word, for a class compiled for multithreading.
  void* data = multithread ? *static_cast<void**>(record->words[0]) : record->words[1];
  auto* area = at<PROGRAM_CONTROL_AREA>(data, method->control_area_offset);
  stamp_control_area(area, owner->control_area_first_byte, pcb, rcb);
  area->name_length = static_cast<uint16_t>(method->name_length);
  area->class_name_length = static_cast<uint16_t>(owner->name_length);
  area->load_base = owner->load_base;
  area->collating_table = owner->collating_table;
  area->program_name = reinterpret_cast<const char*>(method) + method->name_offset;
  area->word_32 = owner->word_20;
  area->attributes = owner->attributes;
  area->byte_37 = owner->byte_29;
  area->flags = owner->flags;
  area->code_set = owner->code_set;
  area->print_options = owner->print_options;
  area->standard_level = owner->standard_level;
  area->format_level = owner->format_level;
  area->method_flags = owner->method_flags;
  area->frame_size = method->frame_size;
  // The record's word itself is kept, not the data pointer read through it for a multithreading
  // class.
  area->data_base = record->words[0];
  area->file_descriptor_base = ccb;
  area->word_56 = record->words[1];
  // Each name offset counts from its own block: the method's name from the method block, the
  // class's from the class block.
  area->class_name = reinterpret_cast<const char*>(owner) + owner->name_offset;
  area->word_68 = record->words[3];
  area->national_flags = owner->national;
  area->byte_89 = owner->byte_42;
  area->word_90 = method->word_10;
  if (multithread) {
    area->word_60 = record->words[4];
    area->name_hash = method->name_hash;
    // Both hashes are kept: name_hash has the method's, this word its class's.
    area->word_76 = owner->name_hash;
    area->ccb_part = nullptr;
    area->word_84 = 0;
  }
  if (owner->format_level >= 70 && (owner->sql_interface & ENTRY_UTF16_SQL)) area->method_flags |= PCA_UTF16_SQL;
  build_method_frame_block(area, method, record, frame);
  return area;
}

FRAME_BLOCK* build_method_frame_block(PROGRAM_CONTROL_AREA* area, const METHOD_INFORMATION_BLOCK* method,
                                      const METHOD_OBJECT_RECORD* record, CBL_FRAME* frame) {
  auto* frame_block = at<FRAME_BLOCK>(frame, method->frame_block_offset);
  stamp_frame_block(frame_block, method->frame_block_kind, area);
  frame_block->resume_table = at<RESUME_TABLE>(frame, method->resume_table_offset);
  // The record may be null here, unlike in build_method_control_area, which reads its words
  // unconditionally.
  frame_block->method_word = record ? record->words[2] : nullptr;
  frame_block->storage = nullptr;
  frame_block->pending_call_request = nullptr;
  frame_block->frame = frame;
  area->frame_block = frame_block;
  return frame_block;
}

}  // namespace runcore
