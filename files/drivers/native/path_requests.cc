// The common fields of a driver's access-method blocks, the small requests
// every native driver makes of an open file's paths
// (queries and tests of its ACBs), and the report of an operation's result.

#include <cstring>

#include "files/drivers/native/native_frame.h"

namespace recdrivers {

// Ties the ACB, the RPL and the file together by address: each block points at the other, and both
// write their detail text straight into the file's own buffer. The blocks and the file must
// therefore stay where they are while the pair is in use.
void fill_common_blocks(FileControlBlock* file, ACB& acb, RPL& rpl, const char (&kind)[5], const char (&access)[4],
                        uint32_t acb_options_1, uint32_t acb_options_2, uint32_t rpl_options_1) {
  const FileDescriptionBlock* description = file->description;
  // Four characters are copied from an array of five, so the terminator stays out of the field.
  std::memcpy(acb.kind_name, kind, 4);
  acb.rpl = &rpl;
  acb.name_source = description->name_kind;
  acb.own_name_length = description->own_name_length;
  acb.assign_length = static_cast<int16_t>(file->assign_length);
  acb.own_name = file->own_name;
  acb.assign_text = file->assign_text;
  acb.file = file;
  acb.maximum_record = description->maximum_record;
  acb.options_1 = acb_options_1;
  acb.options_2 = acb_options_2;
  acb.detail_text = file->detail_text;
  std::memcpy(rpl.access_kind, access, 4);
  rpl.acb = &acb;
  rpl.record_area = file->record_area;
  rpl.record_area_length = description->maximum_record;
  // The write length starts at the description's maximum, the same value as the area length.
  rpl.write_length = description->maximum_record;
  rpl.options_1 = rpl_options_1;
  rpl.options_2 = 0;
  rpl.detail_text = file->detail_text;
}

uint8_t* record_number_item(const FileControlBlock* file) {
  constexpr uint8_t kItemDeclared = 0x40;  // FileDescriptionBlock.item_flags
  const FileDescriptionBlock* description = file->description;
  if (!(description->item_flags & kItemDeclared)) return nullptr;
  uint8_t* item = nullptr;
  // The extension begins organization_part bytes from the start of the file block, and the item's
  // address sits 8 bytes into it: with a part offset of 200 it is read from offset 208. The copy
  // by bytes needs no alignment there.
  std::memcpy(&item, reinterpret_cast<const char*>(file) + description->organization_part + 8, sizeof item);
  return item;
}

uint32_t keyed_option_word_2(const FileControlBlock* file) {
  enum : uint8_t { kInputOutput = 2, kOutput = 3, kExtend = 4 };
  constexpr uint8_t kOptional = 0x80, kVariable = 0x08;  // FileDescriptionBlock.record_flags
  constexpr uint8_t kExclusiveOpen = 0x04;               // FileControlBlock.phrase_flags of an OPEN
  const FileDescriptionBlock* description = file->description;
  uint8_t mode = file->open_mode;
  uint32_t word = mode == kExtend ? ACB_OPT2_EXTEND : 0;
  // A lock mode other than 1 to 3 adds no lock bit.
  switch (description->lock_mode) {
    case 1: word |= ACB_OPT2_LOCK_MODE_1; break;
    case 2: word |= ACB_OPT2_LOCK_MODE_2; break;
    case 3: word |= ACB_OPT2_LOCK_MODE_3; break;
    default: break;
  }
  if (file->phrase_flags & kExclusiveOpen) word |= ACB_OPT2_EXCLUSIVE;
  if (description->record_flags & kVariable) word |= ACB_OPT2_VARIABLE;
  bool optional = (description->record_flags & kOptional) != 0;
  // An OPTIONAL file opened I-O (2) or EXTEND (4) gets the bit, but not one opened INPUT; OUTPUT
  // (3) gets it whether OPTIONAL or not.
  if (mode == kOutput || (optional && (mode == kInputOutput || mode == kExtend))) word |= ACB_OPT2_OPTIONAL;
  return word;
}

// Question and answer both travel in the ACB, so sub_code keeps the query's value afterwards.
intptr_t query_path(const Frame& frame, ACB* acb, uint8_t sub_code) {
  acb->sub_code = sub_code;
  frame.layer.request(AM_QUERY_ACB, acb);
  return acb->answer;
}

// The operand is passed in type_code, so the ACB's own type is saved first and put back after the
// request; otherwise later users of the ACB would take the operand for its type.
bool test_path(const Frame& frame, ACB* acb, uint8_t sub_code, uint8_t operand) {
  uint8_t kind = acb->type_code;
  acb->sub_code = sub_code;
  acb->type_code = operand;
  bool answer = frame.layer.request(AM_TEST_ACB, acb) == 0;
  acb->type_code = kind;
  return answer;
}

int32_t report_operation(const Frame& frame, FileControlBlock* file) {
  frame.report(file);
  // Cleared only after the report, so that the flag is still set while the report runs, and does
  // not carry over to the next operation.
  file->report_flags &= static_cast<uint8_t>(~FCB_EXTRA_TEXT);
  return -1;
}

int32_t refuse_operation(const Frame& frame, FileControlBlock* file, int16_t code, const char* text) {
  set_result(file, code, text);
  return report_operation(frame, file);
}

}  // namespace recdrivers
