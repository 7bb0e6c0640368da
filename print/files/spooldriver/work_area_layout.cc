// The work area of a file being opened: its size, its storage and place in
// the run unit's or the process's list of open files, the common header,
// and the variable part (names, key table, variable items).

#include <algorithm>
#include <cstring>

#include "print/files/gdi/status/gdi_status.h"
#include "print/files/printfiles.h"
#include "print/files/spooldriver/spool_open.h"

namespace spooldriver {
namespace {

using printfiles::set_status;

constexpr uint32_t kNarrowItem68 = 4;   // slot 68 below format level 34

uint32_t padded(uint32_t length) { return (length + 3) & ~3u; }

PresentationFileExtension* presentation_extension(FileControlBlock* file) {
  return reinterpret_cast<PresentationFileExtension*>(reinterpret_cast<char*>(file) +
                                                      static_cast<int16_t>(file->description->organization_part));
}

// The ASSIGN name as the work area keeps it: a data-name's without its
// trailing blanks (EBCDIC blanks in EBCDIC-type programs).
std::string_view kept_assign_name(const PROGRAM_CONTROL_AREA* area, const FileControlBlock* file) {
  if (file->assign_text == nullptr) return {};
  std::string_view name(file->assign_text, file->assign_length);
  if (file->description->name_kind != ASSIGN_DATA_NAME) return name;
  char blank = ebcdic_program(area) ? '\x40' : ' ';
  size_t end = name.find_last_not_of(blank);
  return name.substr(0, end == std::string_view::npos ? 0 : end + 1);
}

uint32_t key_count(FileControlBlock* file, const OpenPlan& plan) {
  if (!plan.presentation || presentation_extension(file)->items[PRESENTATION_ITEM(56)] == nullptr) return 0;
  return static_cast<uint32_t>(std::max<int16_t>(description_extension(file)->key_count, 0));
}

// Room for `length` bytes and a NUL in the variable part.
char* reserve(char*& tail, uint32_t length) {
  char* at = tail;
  tail += padded(length + 1);
  return at;
}

char* place(char*& tail, const void* data, uint32_t length) {
  char* at = reserve(tail, length);
  if (length != 0 && data != nullptr) std::memcpy(at, data, length);
  return at;
}

}  // namespace

OpenPlan plan_open(const PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  OpenPlan plan;
  plan.presentation = (file->description->organization & ~3) == FILE_ORGANIZATION_PRESENTATION;
  plan.run_unit = run_unit_file(file->option_byte);
  plan.assign_name = kept_assign_name(area, file);
  plan.keys = key_count(file, plan);
  const PresentationDescriptionExtension* lengths = description_extension(file);
  if (!plan.presentation) {
    if (area->format_level >= 68 && print_file_extension(file)->format_name != nullptr &&
        lengths->format_name_length > 8) {
      plan.long_format_name = lengths->format_name_length;
    }
    return plan;
  }
  PresentationFileExtension* items = presentation_extension(file);
  auto has = [items](int slot) { return items->items[PRESENTATION_ITEM(slot)] != nullptr; };
  if (has(36)) plan.item_36 = lengths->item_36_length;
  if (has(68)) plan.item_68 = area->format_level >= 34 ? lengths->item_68_length : kNarrowItem68;
  if (has(96) && area->format_level >= 34) plan.item_96 = lengths->item_96_length;
  if (area->format_level >= 36) {
    if (has(104)) plan.item_104 = std::max<uint32_t>(lengths->item_104_length, 1);
    if (has(108)) plan.item_108 = std::max<uint32_t>(lengths->item_108_length, 1);
  }
  if (area->format_level >= 68 && has(4) && lengths->format_name_length > 8) {
    plan.long_format_name = lengths->format_name_length;
  }
  return plan;
}

bool allocate_item_buffers(const PROGRAM_CONTROL_AREA* area, FileControlBlock* file, OpenPlan& plan) {
  RCB* rcb = area->rcb;
  if (plan.item_104 != 0) plan.buffer_104 = static_cast<char*>(printfiles::file_memory(rcb, plan.run_unit, padded(plan.item_104)));
  if (plan.item_108 != 0) plan.buffer_108 = static_cast<char*>(printfiles::file_memory(rcb, plan.run_unit, padded(plan.item_108)));
  if ((plan.item_104 == 0 || plan.buffer_104 != nullptr) && (plan.item_108 == 0 || plan.buffer_108 != nullptr)) {
    return true;
  }
  free_item_buffers(rcb, plan.run_unit, plan.buffer_104, plan.buffer_108);
  set_status(file, 39, "");
  return false;
}

void free_item_buffers(RCB* rcb, bool run_unit, char*& buffer_104, char*& buffer_108) {
  for (char** buffer : {&buffer_104, &buffer_108}) {
    if (*buffer != nullptr) printfiles::free_file_memory(rcb, run_unit, *buffer);
    *buffer = nullptr;
  }
}

SpoolFileArea* allocate_work_area(const PROGRAM_CONTROL_AREA* area, FileControlBlock* file, const OpenPlan& plan,
                                  char* extra) {
  PCB* pcb = area->pcb;
  uint32_t method = area->class_name != nullptr && (area->method_flags & PCA_METHOD) ? area->class_name_length : 0;
  uint32_t size = static_cast<uint32_t>(sizeof(SpoolFileArea)) + padded(area->name_length + 1u) +
                  padded(static_cast<uint32_t>(plan.assign_name.size()) + 1) +
                  padded(file->description->own_name_length + 1u) + padded(method + 1) + 8 * plan.keys + 8 +
                  padded(plan.item_36 + 1) + padded(plan.item_68 + 1) + padded(plan.item_96 + 1) +
                  padded(plan.long_format_name + 1);
  auto* work = static_cast<SpoolFileArea*>(printfiles::file_memory(area->rcb, plan.run_unit, size));
  if (work == nullptr) {
    set_status(file, 39, "");
    return nullptr;
  }
  if (plan.run_unit) {
    fwa_link_at_head(&area->rcb->open_files, &work->header);
  } else {
    printfiles::LockResult taken = printfiles::take_lock(pcb, LOCK_OPEN_FILE_LIST);
    if (taken.result == 0) {
      fwa_link_at_head(&pcb->open_files, &work->header);
      printfiles::LockResult released = printfiles::release_lock(pcb, LOCK_OPEN_FILE_LIST);
      // The area must not stay linked once it is freed.
      if (released.result != 0) fwa_unlink(&work->header);
      taken = released;
    }
    if (taken.result != 0) {
      printfiles::free_file_memory(area->rcb, false, work);
      set_lock_failure(file, extra, taken.result, taken.error);
      return nullptr;
    }
  }
  work->header.size = static_cast<uint16_t>(std::min<uint32_t>(size, 0xFFFF));
  return work;
}

void fill_work_area(const PROGRAM_CONTROL_AREA* area, FileControlBlock* file, const OpenPlan& plan,
                    SpoolFileArea* work) {
  FileWorkArea& h = work->header;
  const FileDescriptionBlock* d = file->description;
  std::memcpy(h.eye_catcher, "XSPS", 4);
  h.keep_flags = (d->organization & 0x02) ? FWA_KEEP_OPEN : 0;
  h.status_level = area->standard_level;
  h.open_mode = file->open_mode;
  h.close_routine = &QTR5XSPS_yfclose;
  h.state_flags |= FWA_BUSY;
  h.last_operation = 0;
  h.name_kind = d->name_kind;
  h.option_flags = file->option_byte;
  h.code_set = area->code_set;
  h.national_flags = area->national_flags;
  h.format_level = area->format_level;

  char* tail = reinterpret_cast<char*>(work + 1);
  h.program_name = place(tail, area->program_name, area->name_length);
  h.program_name_length = area->name_length;
  h.file_name = place(tail, plan.assign_name.data(), static_cast<uint32_t>(plan.assign_name.size()));
  h.file_name_length = static_cast<uint16_t>(plan.assign_name.size());
  work->file_name = place(tail, file->own_name, d->own_name_length);
  work->file_name_length = d->own_name_length;
  if (area->class_name != nullptr && (area->method_flags & PCA_METHOD)) {
    h.second_name = place(tail, area->class_name, area->class_name_length);
    h.second_name_length = area->class_name_length;
    h.second_name_flag = 1;
  }
  if (plan.keys != 0) {
    work->key_table = reinterpret_cast<PRESENTATION_KEY_TABLE*>(tail);
    work->key_table->count = plan.keys;
    std::memcpy(work->key_table->entries, presentation_extension(file)->items[PRESENTATION_ITEM(56)], 8 * plan.keys);
    tail += 8 * plan.keys + 8;
  }
  work->item_36 = {plan.item_36 != 0 ? reserve(tail, plan.item_36) : nullptr, plan.item_36};
  work->item_68 = {plan.item_68 != 0 ? reserve(tail, plan.item_68) : nullptr, plan.item_68};
  work->item_96 = {plan.item_96 != 0 ? reserve(tail, plan.item_96) : nullptr, plan.item_96};
  work->long_format_name = {plan.long_format_name != 0 ? reserve(tail, plan.long_format_name) : nullptr,
                            plan.long_format_name};
  work->item_104 = {plan.buffer_104, plan.item_104};
  work->item_108 = {plan.buffer_108, plan.item_108};
}

void set_lock_failure(FileControlBlock* file, char* extra, int32_t lock_result, uint32_t error) {
  constexpr uint8_t kFlags = FCB_STEP_STOP | FCB_STEP_FAILED;
  if (lock_result == -1) return set_status(file, 134, "ABANDONED ", kFlags);
  set_status(file, lock_result == -2 ? 135 : 136, "", kFlags);
  set_extra_detail(file, extra, lock_result == -2 ? std::string("THREAD-TIMEOUT") : hex_text("THREAD=", error));
}

}  // namespace spooldriver
