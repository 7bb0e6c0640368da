// INVOKE requests on an *OLE object of the fixture server, with damaged
// argument lists (block lengths, counts, attribute codes, passing flags,
// shapes, null addresses) and the server's scripted answers of every
// variant type, by value, by reference and as a by-reference variant:
// every request gives a result, a message or the abnormal end (9999 for
// an internal error), never a crash, and leaves no object behind.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "objects/automation/automation.h"
#include "objects/automation/client/tests/fixture/fixture_server.h"
#include "objects/automation/ole_requests.h"
#include "platform/com/variant.h"
#include "platform/os/libraries/dynamic_library.h"
#include "platform/os/settings/registry.h"
#include "testing/temp_dir.h"

namespace {

using namespace automation;

struct AbnormalEnd {
  int32_t code;
};
void throw_abnormal_end(PCB*, int32_t, int32_t code) { throw AbnormalEnd{code}; }
int32_t quiet_message(PCB*, uint32_t, int32_t, int32_t, ...) { return 0; }

const char* const kNames[] = {"Answer", "Echo",  "Twice", "SET-Name", "GET-Name", "Keep", "Replace", "MakeArray",
                              "Plain",  "Fail", "FailWith", "QTR-GET-OLE-OBJECT", "QTR-SET-OLE-OBJECT", "\\Echo",
                              "Nope",   "SETREF-Name"};
const uint8_t kCodes[] = {1, 2, 8, 12, 16, 17, 44, 64, 0x81, 0x82, 0x84, 0x87, 0x88, 0x8A, 0x8D, 0x92, 0x94, 0x99};
const uint8_t kPool[40] = "\x04*OLE\0\0\0\x0A*OLE-ARRAY\0\0\0\0\0\x0E*OLE-EXCEPTION";

PCB* pcb = nullptr;
RCB* rcb = nullptr;
PROGRAM_CONTROL_AREA area{};
OBJECT_REFERENCE fixture{};
OBJECT_REFERENCE array{};  // an *OLE-ARRAY of three numbers

// Where the class names *OLE, *OLE-ARRAY and *OLE-EXCEPTION lie in kPool.
constexpr uint32_t kOleClass = 0, kArrayClass = 8, kExceptionClass = 24;
constexpr uint32_t kClassOffsets[] = {kOleClass, kArrayClass, kExceptionClass};

void set_default(const std::string& key, const std::string& value) {
  using namespace platform::os;
  RegistryKey opened;
  create_key(registry_root(RegistryRoot::kLocalMachine), "SOFTWARE\\Classes\\" + key, KeyAccess::kReadWrite, opened,
             nullptr);
  set_value(opened, "", kValueString, std::string_view(value.c_str(), value.size() + 1));
}

void release(OBJECT_REFERENCE& reference) {
  if (reference.header != nullptr && reference.header->data != nullptr && --reference.header->count == 0) {
    pcb->vector.QTR1DOBJ(reinterpret_cast<intptr_t>(rcb), 12, reinterpret_cast<intptr_t>(&reference), 0, 0, 0, 0, 0);
  }
  reference = OBJECT_REFERENCE{};
}

void* fixture_interface() { return *static_cast<void**>(static_cast<void*>(reinterpret_cast<char*>(fixture.header->data) + OBJECT_DATA_HEAD)); }

// Room for the longest item the harness describes (lengths below 33).
constexpr size_t kLongestData = 48;

// The block the library reads as parameter `index` (the RETURNING item's
// after the last parameter), or null.
ITEM_ATTRIBUTE* block_at(std::vector<uint8_t>& list, uint32_t index) {
  return const_cast<ITEM_ATTRIBUTE*>(attribute_at(reinterpret_cast<const ARGUMENT_LIST*>(list.data()), index));
}

// The object a reference of the block's class may hold in a compiled
// program: an *OLE-ARRAY reference an array, an *OLE-EXCEPTION reference
// none here, any other the fixture's object.
OBJECT_HEADER* object_for(const ITEM_ATTRIBUTE& block) {
  if (!(block.flags & ITEM_TYPED_OBJECT)) return fixture.header;
  if (block.class_name_offset == kArrayClass) return array.header;
  if (block.class_name_offset == kExceptionClass) return nullptr;
  return fixture.header;
}

// The data an item of the block's kind holds in a compiled program: object
// references and pointers stay valid, everything else is any bytes. A
// RETURNING item the method descriptor calls unset holds no object, and no
// object reference is marked as holding a raw machine value.
void suit_block(ITEM_ATTRIBUTE* block, bool may_hold_object, std::vector<uint8_t>& data,
                std::vector<OBJECT_REFERENCE*>& references) {
  if (block == nullptr) return;
  if (block->code == ITEM_CODE_OBJECT_REFERENCE) {
    block->passing_flags &= static_cast<uint8_t>(~ITEM_PASS_RAW_VALUE);
    auto* reference = reinterpret_cast<OBJECT_REFERENCE*>(data.data());
    OBJECT_HEADER* object = may_hold_object && (data[8] & 1) ? object_for(*block) : nullptr;
    *reference = OBJECT_REFERENCE{};
    if (object != nullptr) {
      reference->header = object;
      ++object->count;
    }
    references.push_back(reference);
  } else if (block->code == ITEM_CODE_POINTER) {
    void* pointer = (data[0] & 1) ? fixture_interface() : nullptr;
    std::memcpy(data.data(), &pointer, sizeof pointer);
  }
}

struct Reader {
  const uint8_t* data;
  size_t size;
  uint8_t next() {
    if (size == 0) return 0;
    --size;
    return *data++;
  }
};

using ClassEntry = intptr_t (*)(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t);

// A class method that makes an object, called as compiled code calls it:
// `parameters` described by `blocks`, and the RETURNING item `made`, a
// reference typed with the class name at `class_offset` in kPool.
void make_object(ClassEntry entry, const char* name, std::vector<ITEM_ATTRIBUTE> blocks,
                 const std::vector<void*>& parameters, uint32_t class_offset, OBJECT_REFERENCE& made) {
  ARGUMENT_LIST head{0, static_cast<uint32_t>(blocks.size()), OLE_RETURNING_GIVEN, {}};
  blocks.push_back(ITEM_ATTRIBUTE{20, 0, ITEM_CODE_OBJECT_REFERENCE, 0, {}, ITEM_TYPED_OBJECT, 0, 0, 8, class_offset});
  std::vector<uint8_t> list(sizeof head + blocks.size() * sizeof(ITEM_ATTRIBUTE));
  std::memcpy(list.data(), &head, sizeof head);
  std::memcpy(list.data() + sizeof head, blocks.data(), blocks.size() * sizeof(ITEM_ATTRIBUTE));
  METHOD_DESCRIPTOR method{};
  method.name = name;
  method.name_length = static_cast<uint32_t>(std::strlen(name));
  std::vector<void*> words = {&method, list.data(), &made};
  words.insert(words.end(), parameters.begin(), parameters.end());
  entry(reinterpret_cast<intptr_t>(&area), OLE_CODE_CLASS, reinterpret_cast<intptr_t>(words.data()), 0, 0, 0, 0, 0);
  if (made.header == nullptr) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string folder = testing_support::new_temp_folder("ole-fuzz");
  if (folder.empty()) std::abort();
  setenv("COBPLAT_REGISTRY_MACHINE", folder.c_str(), 1);
  std::string server = platform::os::module_folder(reinterpret_cast<const void*>(&QTR9OLE0)) + "/libole_fixture_server.so";
  set_default(std::string(kFixtureProgId) + "\\CLSID", kFixtureClassText);
  set_default(std::string("CLSID\\") + kFixtureClassText + "\\InprocServer32", server);
  pcb = QTR1PCBD();
  rcb = pcb->vector.QTR1GRCB(GRCB_GET);
  pcb->single_thread = 1;
  pcb->vector.QTR9OLE0 = QTR9OLE0;
  pcb->vector.QTR9OARY = QTR9OARY;
  pcb->vector.QTR9OEXP = QTR9OEXP;
  pcb->vector.QTR9OCNV = QTR9OCNV;
  pcb->vector.QTR1MESS = quiet_message;
  pcb->vector.QTR1MESM = quiet_message;
  pcb->vector.QTR1MESW = quiet_message;
  pcb->vector.QTR1ABND = throw_abnormal_end;
  area.pcb = pcb;
  area.rcb = rcb;
  area.code_set = CODE_SET_ANSI;
  area.format_level = 70;
  area.file_descriptor_base = const_cast<uint8_t*>(kPool);
  // The object every request is sent to.
  std::string prog_id = kFixtureProgId;
  ITEM_ATTRIBUTE text{20, 0, ITEM_CODE_ALPHANUMERIC, 0, {}, 0, 0, 0, static_cast<uint32_t>(prog_id.size()), 0};
  make_object(QTR9OLE0, "CREATE-OBJECT", {text}, {prog_id.data()}, kOleClass, fixture);
  // NEW of *OLE-ARRAY: one dimension of three four-byte integers.
  int32_t values[3] = {platform::com::kVtI4, 1, 3};
  ITEM_ATTRIBUTE number{20, 0, ITEM_CODE_NATIVE_BINARY, ITEM_SIGNED, {}, 0, 9, 0, 4, 0};
  make_object(QTR9OARY, "NEW", {number, number, number}, {&values[0], &values[1], &values[2]}, kArrayClass, array);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  Reader in{bytes, size};
  std::string name = kNames[in.next() % std::size(kNames)];
  METHOD_DESCRIPTOR method{};
  method.call_flags = in.next() & METHOD_CALL_BOUND;
  method.name_flags = in.next() & (METHOD_NAME_FROM_ITEM | METHOD_BOUND_KIND_MASK | METHOD_RETURNING_UNSET);
  method.name = name.data();
  method.name_length = static_cast<uint32_t>(name.size());
  method.target = fixture.header;
  method.dispatch_id = in.next() % 12;
  uint8_t shape = in.next();
  uint32_t blocks = shape % 5;
  uint32_t declared = (shape >> 3) % 8 == 7 ? blocks + 1 + (in.next() % 3) : blocks;  // a count past the blocks
  bool returning = (shape & 0x40) != 0;
  bool null_returning = (shape & 0x80) != 0 && (in.next() & 1);
  uint16_t types[8] = {};
  for (uint16_t& t : types) t = static_cast<uint16_t>(in.next() % 16);
  method.types = (method.call_flags & METHOD_CALL_BOUND) && (in.next() & 3) ? types : nullptr;

  std::vector<uint8_t> list(sizeof(ARGUMENT_LIST) + (blocks + 1) * sizeof(ITEM_ATTRIBUTE) + kMaxAttributeLength * 2);
  ARGUMENT_LIST head{0, declared, static_cast<uint8_t>(returning ? OLE_RETURNING_GIVEN : 0), {}};
  std::memcpy(list.data(), &head, sizeof head);
  std::vector<std::vector<uint8_t>> storage(blocks + 1);
  std::vector<void*> words(3 + 16, nullptr);
  std::vector<OBJECT_REFERENCE*> references;
  for (uint32_t i = 0; i <= blocks; ++i) {
    bool is_returning = i == blocks;
    if (is_returning && !returning) break;
    ITEM_ATTRIBUTE a{};
    a.block_length = sizeof(ITEM_ATTRIBUTE);
    if ((in.next() & 0x1F) == 0) a.block_length = static_cast<int16_t>(in.next() - 64);  // damaged
    a.code = kCodes[in.next() % std::size(kCodes)];
    a.passing_flags = in.next();
    a.sign_flags = in.next() & 0x0E;
    a.flags = in.next() & ITEM_TYPED_OBJECT;
    a.digits = in.next() % 20;
    a.scale = static_cast<int16_t>(static_cast<int8_t>(in.next()) % 6);
    a.length = in.next() % 33;
    a.class_name_offset = kClassOffsets[in.next() % 3];
    std::memcpy(list.data() + sizeof(ARGUMENT_LIST) + i * sizeof(ITEM_ATTRIBUTE), &a, sizeof a);
    std::vector<uint8_t>& data = storage[i];
    data.resize(std::max<size_t>(a.length, sizeof(OBJECT_REFERENCE)) + 8);
    for (uint8_t& b : data) b = in.next();
    data.resize(kLongestData);
    void* address = (in.next() % 16) == 0 ? nullptr : data.data();
    if (is_returning) {
      words[2] = null_returning ? nullptr : address;
    } else {
      words[3 + i] = address;
    }
  }
  // A longer block length makes the library skip the blocks it covers, so
  // parameter i's data is read with a later block than the one written with
  // it: the data is made to suit the block the library reads.
  for (uint32_t i = 0; i < blocks; ++i) suit_block(block_at(list, i), true, storage[i], references);
  if (returning) {
    bool set = !(method.name_flags & METHOD_RETURNING_UNSET);
    suit_block(block_at(list, declared), set, storage[blocks], references);
  }
  words[0] = &method;
  words[1] = list.data();
  try {
    QTR9OLE0(reinterpret_cast<intptr_t>(&area), OLE_CODE_INSTANCE, reinterpret_cast<intptr_t>(words.data()), 0, 0, 0,
             0, 0);
  } catch (const AbnormalEnd& end) {
    if (end.code != 9999 && (end.code < 100 || end.code > 999)) std::abort();
  }
  for (OBJECT_REFERENCE* reference : references) release(*reference);
  // Whatever references the request took or gave are released again: the
  // harness's own are the only ones left on its two objects.
  if (fixture.header->count != 1 || array.header->count != 1) std::abort();
  return 0;
}
