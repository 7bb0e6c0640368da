#include "diagnostics/faultreport/debuginfo/item_address.h"

#include <cstring>
#include <string>

#include "debugger/engine/debug_info/reader/qdi_format.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/entries/session/entry_frame.h"
#include "debugger/engine/debug_info/statements/record_lists.h"
#include "debugger/engine/debug_info/statements/section_table.h"
#include "diagnostics/faultreport/attach/attachment.h"
#include "diagnostics/faultreport/attach/process_data.h"
#include "diagnostics/faultreport/modules/address_description.h"

namespace faultreport {
namespace {

namespace de = debugengine;

constexpr uint32_t kRecordHead = 60;   // up to the name
constexpr uint32_t kStoragePart = 16;
constexpr uint8_t kDownward = 0x10, kObjectData = 0x08, kBased = 0x80;
constexpr uint8_t kReturnItemKind = 22;
// A pointer item may be based on another; damaged records could make a
// cycle of them.
constexpr int kMostPointerLevels = 8;

// The place of a named program section ("PROG.data" and its kin).
int named_section_address(const DebugModule& module, const de::counted_text* name, uint64_t offset,
                          uint64_t& address) {
  AttachHandle* handle = current_attachment();
  if (handle == nullptr || name == nullptr) return kItemUnreadable;
  AddressDescriptor where;
  where.module_name = module.name;
  where.module_folder = module.folder;
  if (!split_program_section(std::string(de::text_bytes(name), name->length), where.cobol_symbol, where.section_type))
    return kItemNotAvailable;
  int32_t detail = 0;
  if (resolve_address(handle->modules, where, offset, detail) != 0) return kItemUnreadable;
  address = where.address;
  return kItemFound;
}

int item_address(de::prg_node* program, const DebugModule& module, const uint8_t* record, uint64_t frame,
                 uint64_t& address, int level) {
  const uint16_t length = de::get_u16(record + 8);
  const uint16_t at = de::get_u16(record + 38);
  if (at == 0 || uint32_t{at} + kStoragePart > length) return kItemNoStorage;
  const uint8_t* storage = record + at;
  const uint8_t flags = storage[2];
  const uint32_t offset = de::get_u32(storage + 12);
  if ((flags & kObjectData) != 0) return kItemNotAvailable;  // object instance data: no object here
  uint64_t base = 0;
  if ((flags & kBased) != 0) {
    const uint8_t* pointer = rec_data_record_at(program, de::get_u32(storage + 8));
    if (pointer == nullptr) de::svc_abort(17002);
    if (level == kMostPointerLevels) return kItemNotAvailable;
    uint64_t pointer_address = 0;
    int result = item_address(program, module, pointer, frame, pointer_address, level + 1);
    if (result != kItemFound) return result;
    AttachHandle* handle = current_attachment();
    if (handle == nullptr || read_process_data(*handle, pointer_address, &base, sizeof base) != 0)
      return kItemUnreadable;
  } else {
    de::counted_text* name = nullptr;
    uint32_t value = 0;
    const uint16_t kind = de::rec_storage_entry(program, static_cast<int16_t>(de::get_u16(storage)), &name, &value);
    if (kind == de::kStorageNoMemory) de::leave_call(-3);
    if (kind == de::kNoStorageEntry) de::svc_abort(17000);
    if (kind >= 11 && kind <= 14) {
      int result = named_section_address(module, name, (flags & kDownward) != 0 ? 0 : offset, address);
      if (name != nullptr) de::txt_free(name);
      if (result != kItemFound || (flags & kDownward) == 0) return result;
      address -= offset;
      return kItemFound;
    }
    if (name != nullptr) de::txt_free(name);
    if (kind != 5 && kind != 15) return kItemNotAvailable;
    if (frame == 0) return kItemNotAvailable;
    base = frame;
  }
  address = (flags & kDownward) != 0 ? base - offset : base + offset;
  return kItemFound;
}

}  // namespace

const uint8_t* rec_data_record_at(de::prg_node* program, de::dbi_ref ref) {
  const uint8_t* head = de::dbi_area_span(program, ref, kRecordHead);
  if (head == nullptr || (head[0] & de::kControlBit) != 0) return nullptr;
  const uint16_t length = de::get_u16(head + 8);
  return length >= kRecordHead ? de::dbi_area_span(program, ref, length) : nullptr;
}

int rpt_dbi_item_address(de::prg_node* program, const DebugModule& module, const uint8_t* record, uint64_t frame,
                         uint64_t& address) {
  return item_address(program, module, record, frame, address, 0);
}

const uint8_t* rec_own_name_record(de::prg_node* program) {
  if (program->prg_kind != de::kNestedProgram || program->sec3_ref == 0 || program->name == nullptr) return nullptr;
  de::dbi_ref ref = program->sec3_ref;
  for (;;) {
    const uint8_t* record = de::rec_list_record(program, &ref, kRecordHead);
    if (record == nullptr) return nullptr;
    const uint16_t length = de::get_u16(record + 8);
    if (length < kRecordHead || de::dbi_area_span(program, ref, length) == nullptr) return nullptr;
    const uint16_t name_length = de::get_u16(record + 58);
    if (record[10] == kReturnItemKind && name_length == program->name->length &&
        kRecordHead + uint32_t{name_length} <= length &&
        std::memcmp(record + kRecordHead, de::name_bytes(program->name), name_length) == 0)
      return record;
    ref += length;
  }
}

}  // namespace faultreport
