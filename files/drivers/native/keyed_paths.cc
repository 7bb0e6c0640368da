// What the indexed drivers share about a file's access paths, one ACB and
// RPL per key: the option words that the drivers over another access
// method (the external handler's, the database ISAM library's) give them
// by open mode and access mode, the preparation of a key's blocks, and the
// checks of an alternate key's path once it is open.

#include <algorithm>

#include "files/drivers/indexed/indexed_work_area.h"

namespace recdrivers {
namespace {

enum OpenMode : uint8_t { kInput = 1, kInputOutput = 2, kOutput = 3, kExtend = 4 };
enum AccessMode : uint8_t { kSequential = 1, kRandom = 2, kDynamic = 3 };

// ACB option word 1 by open mode (rows) and access mode (sequential,
// random, dynamic): the prime key of a file without alternate keys, the
// prime key of a file with them, an alternate key.
constexpr uint32_t kAcbWords[4][3][3] = {
    {{0x92000004, 0x92020004, 0x92020004}, {0x86000004, 0x86020004, 0x86020004}, {0x96000004, 0x96020004, 0x96020004}},
    {{0x93000004, 0x97020004, 0x93020004}, {0x97000004, 0x97020004, 0x87020004}, {0x97000004, 0x97020004, 0x97020004}},
    {{0x91000008, 0x91020008, 0x90020004}, {0x95000008, 0x95020008, 0x84020004}, {0x95000008, 0x95020008, 0x94020004}},
    {{0x97000004, 0x97000004, 0x90020004}, {0x97000004, 0x97000004, 0x90020004}, {0x97000004, 0x97000004, 0x90020004}},
};

}  // namespace

uint32_t keyed_acb_word_1(const FileControlBlock* file, uint32_t key) {
  uint32_t alternates = key_table_of(file->description)->alternate_count;
  uint8_t mode = std::clamp<uint8_t>(file->open_mode, kInput, kExtend);
  uint8_t access = std::clamp<uint8_t>(file->description->access_mode, kSequential, kDynamic);
  uint32_t column = key != 0 ? 2 : alternates != 0 ? 1 : 0;
  uint32_t word = kAcbWords[mode - 1][access - 1][column];
  if (column == 0) word |= allows_duplicates(key_descriptor(file->description, 0)) ? 0x20000 : 0x40000;
  return word;
}

uint32_t keyed_acb_word_2(const FileControlBlock* file, uint32_t key) {
  uint32_t word = keyed_option_word_2(file);
  // The alternate paths neither create the file nor know its record form.
  return key == 0 ? word : word & ~(ACB_OPT2_VARIABLE | ACB_OPT2_OPTIONAL);
}

uint32_t keyed_rpl_word_1(const FileControlBlock* file, uint32_t key) {
  bool random = file->description->access_mode == kRandom;
  switch (file->open_mode) {
    case kInput: return random ? 0x88950000 : 0x90950000;
    case kInputOutput:
      if (key == 0) return random ? 0x88550000 : 0x90550000;
      return random ? 0x88950000 : 0x90950000;
    case kOutput: return 0x90950000;
    default: return 0x908D0000;
  }
}

void prepare_key_path(const Frame& frame, FileControlBlock* file, uint32_t key, ACB& acb, RPL& rpl, ACB* prime,
                      uint8_t* key_area) {
  const FileDescriptionBlock* description = file->description;
  const KeyDescriptor* descriptor = key_descriptor(description, key);
  uint8_t access = description->access_mode;
  const char(&kind)[4] = access == kRandom ? "RAN" : access == kDynamic ? "DYN" : "SEQ";
  fill_common_blocks(file, acb, rpl, "KSDS", kind, keyed_acb_word_1(file, key), keyed_acb_word_2(file, key),
                     keyed_rpl_word_1(file, key));
  acb.prime = key == 0 ? nullptr : prime;
  acb.keys = descriptor;
  acb.key_components = key_components(description, descriptor);
  acb.alternate_key_count = key_table_of(description)->alternate_count;
  acb.component_count = key_table_of(description)->component_total;
  rpl.key_list = key_area;
  rpl.start_key_length = descriptor->key_length;
  frame.layer.request(AM_INIT_ACB, &acb);
  frame.layer.request(AM_INIT_RPL, &rpl);
}

void check_alternate_path(const Frame& frame, FileControlBlock* file, ACB* acb, const KeyDescriptor* key,
                          uint8_t flags) {
  int16_t conflict = attribute_conflict(file);
  if (!test_path(frame, acb, AM_TEST_KIND, ACB_TYPE_KSDS)) {
    fail(file, conflict, "NOT-KSDS  ", flags);
  } else if (query_path(frame, acb, AM_QUERY_KEY_POSITION) != key->key_position) {
    fail(file, conflict, "INV-RKP   ", flags);
  } else if (query_path(frame, acb, AM_QUERY_KEY_LENGTH) != key->key_length) {
    fail(file, conflict, "INV-KEYLEN", flags);
  } else if (query_path(frame, acb, AM_QUERY_HALF_WORD_38) != 0) {
    fail(file, key_attribute_conflict(file), "KEY-ATTR  ", flags);
  }
}

}  // namespace recdrivers
