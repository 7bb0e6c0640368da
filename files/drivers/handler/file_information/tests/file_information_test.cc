// QTR5CMFI: file information for the handler's record, key definitions of
// indexed files and physical names, with every block it is handed checked.

#include <thread>
#include <vector>

#include "files/drivers/handler/tests/handler_test_fixture.h"

namespace handler_testing {
namespace {

// An indexed file's compiled description with its key table behind it:
// `keys` gives each key's components as {position, data class, length,
// sign flags}.
struct KeySpec {
  bool duplicates;
  std::vector<KeyComponent> components;
};

// Lays description, key table, descriptors and components out in one buffer, because the service
// finds the later parts by offsets from the description. The object must outlive the file blocks
// that point into it.
class IndexedDescription {
 public:
  // Needs at least one key, the first being the prime: the table stores the number of alternates,
  // and an empty list would store 0xFFFF.
  explicit IndexedDescription(const std::vector<KeySpec>& keys) {
    size_t table_at = sizeof(FileDescriptionBlock);
    size_t descriptors_at = table_at + sizeof(KeyTable);
    size_t components_at = descriptors_at + sizeof(KeyDescriptor) * keys.size();
    size_t total_components = 0;
    for (const KeySpec& key : keys) total_components += key.components.size();
    // Sized once, before pointers into the buffer are taken, since a later resize could move it.
    // The new bytes are zero, so fields not set below read as 0.
    bytes_.resize(components_at + sizeof(KeyComponent) * total_components);
    auto* table = reinterpret_cast<KeyTable*>(bytes_.data() + table_at);
    table->alternate_count = static_cast<uint16_t>(keys.size() - 1);
    table->component_total = static_cast<uint16_t>(total_components);
    table->descriptor_offset = static_cast<uint32_t>(descriptors_at);
    // Runs on through the components of successive keys, so on entry to the loop body it is the
    // offset of that key's first component.
    size_t at = components_at;
    for (size_t k = 0; k < keys.size(); ++k) {
      auto* descriptor = reinterpret_cast<KeyDescriptor*>(bytes_.data() + descriptors_at) + k;
      descriptor->component_offset = static_cast<uint32_t>(at);
      descriptor->component_count = static_cast<uint16_t>(keys[k].components.size());
      descriptor->duplicates = keys[k].duplicates ? KEY_DUPLICATES : 0;
      for (const KeyComponent& component : keys[k].components) {
        std::memcpy(bytes_.data() + at, &component, sizeof component);
        at += sizeof component;
      }
    }
    description()->organization = FILE_ORGANIZATION_INDEXED;
    description()->key_table = static_cast<uint16_t>(table_at);
  }
  FileDescriptionBlock* description() { return reinterpret_cast<FileDescriptionBlock*>(bytes_.data()); }

 private:
  std::vector<uint8_t> bytes_;
};

// The sign argument is the raw flag byte: 0x80 marks a signed item and 0x20, 0x40 or 0x60 adds the
// place of the sign.
KeyComponent component(uint16_t position, uint8_t data_class, uint8_t length, uint8_t sign = 0) {
  KeyComponent c{};
  c.position = position;
  c.attributes = data_class;
  c.length = length;
  c.sign_flags = sign;
  return c;
}

// Reads a big-endian number of up to four bytes: 12 34 gives 0x1234.
uint32_t be(const uint8_t* bytes, int count) {
  uint32_t value = 0;
  for (int i = 0; i < count; ++i) value = (value << 8) | bytes[i];
  return value;
}

class FileInformationTest : public HandlerTest {
 protected:
  // As the file information subroutines and the access method call it:
  // through slot 87.
  int32_t cmfi(int32_t request, const FileControlBlock* file) {
    return static_cast<int32_t>(pcb_->vector.driver_library_87(0, request, reinterpret_cast<intptr_t>(file),
                                                              reinterpret_cast<intptr_t>(&request_), 0, 0, 0, 0));
  }
  // Shared by the calls of one test. A test sets just the pointers its request uses and leaves the
  // others null.
  FileInfoRequestBlock request_{&area_, nullptr, nullptr, nullptr, 0, nullptr};
};

// Rows pair description values with the bytes expected in the record. In the first, access mode 3
// gives 0x08 beside the kept 0x80, so 0x88, and lock mode 0 leaves 0x40 of the old 0x43. The last
// row uses modes 9 and 7, outside both tables, and an organization that falls to the text default.
TEST_F(FileInformationTest, FileInformationFieldsByOrganizationAccessAndLock) {
  struct Case {
    uint8_t organization, access, lock, flags_0;
    uint8_t org_byte, access_byte, lock_byte, other;
  } cases[] = {
      {FILE_ORGANIZATION_RELATIVE, 3, 0, 0, 3, 0x88, 0x40, 0x00},
      {FILE_ORGANIZATION_SEQUENTIAL | 0x02, 1, 1, 0, 1, 0x80, 0x42, 0x10},
      {FILE_ORGANIZATION_INDEXED, 2, 2, 0, 2, 0x84, 0x41, 0x00},
      {FILE_ORGANIZATION_PRINT, 1, 3, 0, 1, 0x80, 0xC4, 0x00},
      {FILE_ORGANIZATION_PRINT_2, 9, 7, 0, 0, 0x80, 0x40, 0x00},
  };
  for (const Case& c : cases) {
    HandlerFile file("DATA.DAT", "ESDS", c.organization);
    file.description.access_mode = c.access;
    file.description.lock_mode = c.lock;
    file.description.record_flags = 0x08;
    file.description.maximum_record = 0x1234;
    file.description.minimum_record = 0x20000;  // beyond 16 bits: the largest there is
    HandlerFileRecord record{};
    // The pattern makes a stray write visible: bytes the service does not own must still be 0xEE
    // afterwards.
    std::memset(&record, 0xEE, sizeof record);
    record.access_mode = 0x80 | 0x04;  // the handler's bit stays, the mode is written
    // 0x40 lies in the part the service keeps and 0x03 in the part it replaces, so both halves of
    // the merge are tested.
    record.lock_mode = 0x40 | 0x03;
    // The service only adds a bit to this byte, so it starts at 0 for an exact comparison.
    record.other_flags = 0;
    request_.record = &record;
    ASSERT_EQ(cmfi(CMFI_FILE_INFORMATION, &file.block), CMFI_DONE);
    EXPECT_EQ(record.organization, c.org_byte);
    EXPECT_EQ(record.access_mode, c.access_byte);
    EXPECT_EQ(record.lock_mode, c.lock_byte);
    EXPECT_EQ(record.other_flags, c.other);
    EXPECT_EQ(be(record.maximum_length, 2), 0x1234u);
    EXPECT_EQ(be(record.minimum_length, 2), 0xFFFFu);
    EXPECT_EQ(record.record_format, 1);
    EXPECT_EQ(record.status[0], '\xEE') << "other bytes stay";
    EXPECT_EQ(record.handler_own[0], 0xEE);
  }
}

// Follows the two calls a user makes: ask for the length, then pass a block of that length. For
// two keys and three components, entries lie at 14 and 30 and components at 46, 56 and 66, 76
// bytes in all.
TEST_F(FileInformationTest, KeyDefinitionsOfTwoKeys) {
  IndexedDescription indexed({{false, {component(4, 1, 6, 0x80), component(20, 12, 3, 0x80 | 0x20)}},
                              {true, {component(30, 8, 2)}}});
  HandlerFile file("DATA.DAT");
  file.block.description = indexed.description();
  uint8_t size[2] = {};
  request_.key_definitions = size;
  ASSERT_EQ(cmfi(CMFI_KEY_DEFINITION_LENGTH, &file.block), CMFI_DONE);
  ASSERT_EQ(be(size, 2), 76u);
  std::vector<uint8_t> block(76, 0xEE);
  // The block must state its own size before the call. Left at the fill pattern, it would claim
  // 0xEEEE bytes.
  block[0] = 0;
  block[1] = 76;
  request_.key_definitions = block.data();
  ASSERT_EQ(cmfi(CMFI_KEY_DEFINITIONS, &file.block), CMFI_DONE);
  EXPECT_EQ(be(&block[0], 2), 76u);
  EXPECT_EQ(be(&block[6], 2), 2u);
  EXPECT_EQ(block[2], 0xEE) << "bytes 2-5 and 8-13 are not the service's";
  // Key entries: component count, offset of the first component, flags.
  EXPECT_EQ(be(&block[14], 2), 2u);
  EXPECT_EQ(be(&block[16], 2), 46u);
  EXPECT_EQ(block[18], 0x10);
  EXPECT_EQ(be(&block[30], 2), 1u);
  // The first key's two components take 46 to 65, so the second key's begins at 66.
  EXPECT_EQ(be(&block[32], 2), 66u);
  // An alternate key with duplicates: 0x40 without the prime flag 0x10.
  EXPECT_EQ(block[34], 0x40);
  // Components: flags, type, offset, length.
  EXPECT_EQ(block[46], 0x00);
  EXPECT_EQ(block[47], 0x40 + 0xA3);
  EXPECT_EQ(be(&block[48], 4), 4u);
  EXPECT_EQ(be(&block[52], 4), 6u);
  // A signed item of class 12 with sign place 0x20, hence the final 1.
  EXPECT_EQ(block[57], 0x40 + 0x80 + 0x01);
  EXPECT_EQ(be(&block[58], 4), 20u);
  // Duplicates are marked by 0x80 in a component but by 0x40 in a key entry.
  EXPECT_EQ(block[66], 0x80);
  EXPECT_EQ(block[67], 0xA1);
  EXPECT_EQ(be(&block[68], 4), 30u);
  EXPECT_EQ(be(&block[72], 4), 2u);
}

// One key with one component makes a block of 14 + 16 + 10 = 40 bytes. The component starts at 30
// and its type is the byte after, 31. Class 5 stands for the classes without a base value: only
// the sign shows in the result.
TEST_F(FileInformationTest, ComponentTypes) {
  struct Case {
    uint8_t data_class, sign, type;
  } cases[] = {{1, 0, 0xA3}, {2, 0, 0xA0}, {2, 0x80, 0xE0}, {8, 0x80, 0xE1}, {12, 0, 0x80},
               {12, 0x80 | 0x40, 0xC2}, {12, 0x80 | 0x60, 0xC3}, {12, 0x80, 0xC0}, {5, 0x80, 0x40}, {5, 0, 0x00}};
  for (const Case& c : cases) {
    IndexedDescription indexed({{false, {component(0, c.data_class, 1, c.sign)}}});
    HandlerFile file("DATA.DAT");
    file.block.description = indexed.description();
    std::vector<uint8_t> block(40);
    // The high byte of the size is already 0 from the vector.
    block[1] = 40;
    request_.key_definitions = block.data();
    ASSERT_EQ(cmfi(CMFI_KEY_DEFINITIONS, &file.block), CMFI_DONE);
    EXPECT_EQ(block[31], c.type) << int{c.data_class} << " " << int{c.sign};
  }
}

TEST_F(FileInformationTest, KeyRequestsRefuseWhatDoesNotFit) {
  HandlerFile sequential("DATA.DAT");
  std::vector<uint8_t> block(40, 0xEE);
  request_.key_definitions = block.data();
  EXPECT_EQ(cmfi(CMFI_KEY_DEFINITIONS, &sequential.block), CMFI_NOT_INDEXED);
  EXPECT_EQ(cmfi(CMFI_KEY_DEFINITION_LENGTH, &sequential.block), CMFI_NOT_INDEXED);
  // The organization is examined before the block, so neither refusal may have changed a byte.
  EXPECT_EQ(block, std::vector<uint8_t>(40, 0xEE));

  // Too short a block: 5, and the length it needs in its first bytes.
  IndexedDescription one_key({{false, {component(0, 1, 4)}}});
  HandlerFile indexed("DATA.DAT");
  indexed.block.description = one_key.description();
  // States 20 bytes although 40 are there, so it is the stated size that leads to the refusal.
  block[0] = 0;
  block[1] = 20;
  EXPECT_EQ(cmfi(CMFI_KEY_DEFINITIONS, &indexed.block), CMFI_BAD_KEY_BLOCK);
  EXPECT_EQ(be(&block[0], 2), 40u);
  // Byte 14 is where the first key entry would go; after a refusal it must be untouched.
  EXPECT_EQ(block[14], 0xEE);

  // So many components that the length needs more than 16 bits: refused,
  // and nothing is written past the block.
  std::vector<KeyComponent> many(6600, component(0, 1, 1));
  // The length would be 14 + 16 + 66000 = 66030. Cut to 16 bits that is 494, which would seem to
  // fit the block below.
  IndexedDescription wide({{false, many}});
  indexed.block.description = wide.description();
  block.assign(40, 0xEE);
  block[0] = 0xFF;
  block[1] = 0xFF;
  // The block really has the 65535 bytes it claims, so the readability check passes and only the
  // 16-bit limit can refuse the request.
  std::vector<uint8_t> large(0xFFFF, 0);
  large[0] = 0xFF;
  large[1] = 0xFF;
  request_.key_definitions = large.data();
  EXPECT_EQ(cmfi(CMFI_KEY_DEFINITIONS, &indexed.block), CMFI_BAD_KEY_BLOCK);
  EXPECT_EQ(cmfi(CMFI_KEY_DEFINITION_LENGTH, &indexed.block), CMFI_BAD_KEY_BLOCK);
  EXPECT_EQ(large[14], 0);
}

TEST_F(FileInformationTest, FileAndKeysTogether) {
  IndexedDescription one_key({{true, {component(0, 1, 4)}}});
  HandlerFile file("DATA.DAT");
  file.block.description = one_key.description();
  HandlerFileRecord record{};
  std::vector<uint8_t> block(40);
  block[1] = 40;
  request_.record = &record;
  request_.key_definitions = block.data();
  ASSERT_EQ(cmfi(CMFI_FILE_AND_KEYS, &file.block), CMFI_DONE);
  EXPECT_EQ(record.organization, EXFH_ORG_INDEXED);
  // A sole key is the prime key and here allows duplicates too, so both flags appear in its entry.
  EXPECT_EQ(block[18], 0x10 | 0x40);
}

// Breaks one block at a time and restores it before the next step, so that each answer can be
// traced to a single cause.
TEST_F(FileInformationTest, BlocksAreCheckedBeforeUse) {
  HandlerFile file("DATA.DAT");
  HandlerFileRecord record{};
  request_.record = &record;
  EXPECT_EQ(cmfi(99, &file.block), CMFI_UNDEFINED_REQUEST);
  EXPECT_EQ(cmfi(0x100 | CMFI_FILE_INFORMATION, &file.block), CMFI_DONE) << "the low byte is the request";
  // A low address that is not null: the probe has to reject it, since a plain null test would let
  // it through.
  EXPECT_EQ(cmfi(CMFI_FILE_INFORMATION, reinterpret_cast<const FileControlBlock*>(0x10)), CMFI_BAD_FILE);
  file.block.marker[3] = '2';
  EXPECT_EQ(cmfi(CMFI_FILE_INFORMATION, &file.block), CMFI_BAD_FILE);
  file.block.marker[3] = '1';
  request_.record = reinterpret_cast<HandlerFileRecord*>(0x20);
  EXPECT_EQ(cmfi(CMFI_FILE_INFORMATION, &file.block), CMFI_BAD_RECORD);
  // The record pointer is still the bad one from the step above, so this answer also shows that
  // the control area is checked before the record.
  area_.mark[0] = 'X';
  EXPECT_EQ(cmfi(CMFI_FILE_INFORMATION, &file.block), CMFI_NO_RUN_UNIT);
  area_.mark[0] = 'L';
  // Called directly, because the helper passes request_ and cannot send a null block.
  EXPECT_EQ(QTR5CMFI(0, CMFI_FILE_INFORMATION, &file.block, nullptr), CMFI_NO_RUN_UNIT);
  // A thread without a run unit.
  request_.record = &record;
  int32_t answer = -1;
  // Joined at once, so the answer is complete and the captured objects are still alive when it is
  // read.
  std::thread([&] { answer = cmfi(CMFI_FILE_INFORMATION, &file.block); }).join();
  if (pcb_->single_thread == 0) {
    EXPECT_EQ(answer, CMFI_NO_RUN_UNIT);
  }
}

// Covers the access method's use of the service: opening an indexed file builds the key block, and
// call block and record must point to the same one. Two keys with a component each need 14 + 32 +
// 20 = 66 bytes.
TEST_F(FileInformationTest, IndexedFileOpensWithItsKeyDefinitions) {
  IndexedDescription indexed({{false, {component(0, 1, 8)}}, {true, {component(8, 2, 4)}}});
  HandlerFile file("KEYED.DAT,EXFH", "KSDS");
  file.block.description = indexed.description();
  ASSERT_EQ(open(file), 0);
  const uint8_t* keys = file.call()->key_definitions;
  ASSERT_NE(keys, nullptr);
  EXPECT_EQ(file.record()->key_definitions, keys);
  EXPECT_EQ(be(keys, 2), 14u + 32u + 20u);
  EXPECT_EQ(be(keys + 6, 2), 2u);
  expect_call(0, "org=2");
  expect_call(0, "keys=1");
  EXPECT_EQ(close(file), 0);
  // The pointer must be gone after CLOSE, so that no later call sees the old key block.
  EXPECT_EQ(file.call()->key_definitions, nullptr);
}

class FileNameTest : public FileInformationTest {
 protected:
  // Request 16 for the file: its answer, and the name in `name_`.
  int32_t resolve(HandlerFile& file, int32_t capacity = 64) {
    // The buffer is longer than the capacities the tests state, so a write beyond the capacity
    // would replace a '#'.
    name_.assign(200, '#');
    request_.name = name_.data();
    // Set anew for each call, because a successful request replaces the capacity by the name's
    // length.
    request_.name_length = capacity;
    int32_t answer = cmfi(CMFI_FILE_NAME, &file.block);
    // Shortened on success only; after a refusal the full buffer can be compared with its fill.
    if (answer == CMFI_DONE) name_.resize(static_cast<size_t>(request_.name_length));
    return answer;
  }
  std::string name_;
};

TEST_F(FileNameTest, NamesOfEveryKind) {
  // The value has blanks, a quoted comma and further parts after the name, so reading, cutting and
  // cleaning all have to work to arrive at MY,FILE.
  ScopedEnv option("HANDLER_NAME_OPTION", "  \"MY,FILE\"  ,EXFH,INF(x)");
  struct Case {
    uint8_t kind;
    std::string text;
    int32_t answer;
    std::string name;
  } cases[] = {
      {3, "DATA.DAT,EXFH", CMFI_DONE, "DATA.DAT"},
      {3, "\"A,B\".DAT , EXFH", CMFI_DONE, "A,B.DAT"},
      {3, "  PLAIN  ", CMFI_DONE, "PLAIN"},
      {4, "ITEM.DAT,EXFH      ", CMFI_DONE, "ITEM.DAT"},
      {0, "HANDLER_NAME_OPTION", CMFI_DONE, "MY,FILE"},
      {0, "NO_SUCH_HANDLER_OPTION", CMFI_NO_NAME, ""},
      {3, "      ", CMFI_NO_NAME, ""},
      {3, ",EXFH", CMFI_NO_NAME, ""},
      {2, "PRINTER", CMFI_NO_NAME, ""},
  };
  for (const Case& c : cases) {
    HandlerFile file(c.text);
    file.description.name_kind = c.kind;
    EXPECT_EQ(resolve(file), c.answer) << c.text;
    if (c.answer == CMFI_DONE) {
      EXPECT_EQ(name_, c.name);
    }
  }
}

TEST_F(FileNameTest, OwnNameByItsLengthByte) {
  HandlerFile file("IGNORED");
  std::string item = "OWN.DAT,X   ";
  file.description.name_kind = 1;
  file.block.own_name = item.data();
  // Nine bytes cover OWN.DAT,X and leave out the trailing blanks; the cut at the comma then leaves
  // OWN.DAT. The ASSIGN text must play no part.
  file.description.own_name_length = 9;
  ASSERT_EQ(resolve(file), CMFI_DONE);
  EXPECT_EQ(name_, "OWN.DAT");
  // A length byte that reads negative names nothing.
  file.description.own_name_length = 0x90;
  EXPECT_EQ(resolve(file), CMFI_NO_NAME);
}

TEST_F(FileNameTest, NameThatDoesNotFitIsRefusedAndNothingIsWritten) {
  HandlerFile file("LONGER-NAME.DAT,EXFH");
  EXPECT_EQ(resolve(file, 5), CMFI_NO_NAME);
  EXPECT_EQ(name_, std::string(200, '#'));
  // The name has exactly 15 characters, so this is the smallest capacity that works. It also shows
  // that no room for a terminator is needed.
  EXPECT_EQ(resolve(file, 15), CMFI_DONE);
  EXPECT_EQ(name_, "LONGER-NAME.DAT");
}

// The maker's code set: the ASSIGN name is converted to ANSI before it is
// cut, and the name back into the program's code.
int32_t fake_open(int32_t, int32_t) { return 0; }
int32_t fake_close() { return 0; }
// Turns '~' into a comma, so the separator exists only in converted text. A cut made before the
// conversion would not find it.
int32_t fake_from(const char* source, int32_t length, char* target, int32_t size, int32_t* produced) {
  int32_t n = std::min(length, size);
  for (int32_t i = 0; i < n; ++i) target[i] = static_cast<char>(source[i] == '~' ? ',' : source[i]);
  *produced = n;
  return 0;
}
// Makes the text two bytes longer and fails if that does not fit, like a conversion whose result
// outgrows its source. The brackets prove that the name went through it.
int32_t fake_to(const char* source, int32_t length, char* target, int32_t size, int32_t* produced) {
  if (length + 2 > size) return 1;
  target[0] = '<';
  std::memcpy(target + 1, source, static_cast<size_t>(length));
  target[length + 1] = '>';
  *produced = length + 2;
  return 0;
}

TEST_F(FileNameTest, MakerCodeSetConvertsBothWays) {
  CONVERSION_LIBRARY_TABLE table{};
  table.entries[CONVERSION_FROM_YMK_OPEN] = reinterpret_cast<void*>(&fake_open);
  table.entries[CONVERSION_FROM_YMK] = reinterpret_cast<void*>(&fake_from);
  table.entries[CONVERSION_FROM_YMK_CLOSE] = reinterpret_cast<void*>(&fake_close);
  table.entries[CONVERSION_TO_YMK_OPEN] = reinterpret_cast<void*>(&fake_open);
  table.entries[CONVERSION_TO_YMK] = reinterpret_cast<void*>(&fake_to);
  table.entries[CONVERSION_TO_YMK_CLOSE] = reinterpret_cast<void*>(&fake_close);
  pcb_->conversion_library_table = &table;
  area_.code_set = CODE_SET_MAKER;
  HandlerFile file("EBC.DAT~EXFH");
  ASSERT_EQ(resolve(file), CMFI_DONE);
  EXPECT_EQ(name_, "<EBC.DAT>");
  // The seven characters of EBC.DAT become nine, which do not fit in 5.
  EXPECT_EQ(resolve(file, 5), CMFI_NO_NAME);
  // Tests the case without a conversion table and also removes the pointer to a local variable
  // before the test ends.
  pcb_->conversion_library_table = nullptr;
  EXPECT_EQ(resolve(file), CMFI_NO_NAME);
}

}  // namespace
}  // namespace handler_testing
