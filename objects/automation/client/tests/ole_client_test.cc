/*
 * Builds INVOKE requests by hand and runs them against the OLE classes' entry routines, turning
 * the outcome into one string that a test can compare. The item builders pair an attribute block
 * with the address of a caller's variable, and Invoke lays these out as the argument list and the
 * word array that an entry receives. SetUp registers the fixture server in a temporary registry
 * and fills the routine vector before any request can run. Requests then go through call(), which
 * collects the recorded messages and the abnormal end. TearDown ends the runtime's use of COM
 * first and counts the server's objects afterwards, so tests must release what they create.
 */
#include "objects/automation/client/tests/ole_client_test.h"

#include <cstdarg>

#include "platform/os/libraries/dynamic_library.h"
#include "platform/os/settings/registry.h"

namespace automation_testing {

using namespace automation;

namespace {

ITEM_ATTRIBUTE attribute(uint8_t code, uint32_t length, uint8_t digits = 0, int16_t scale = 0, bool is_signed = false) {
  // The block starts zeroed, so a builder that needs flags, a class name or a passing mode sets
  // them afterwards on the finished item.
  ITEM_ATTRIBUTE a{};
  a.block_length = sizeof(ITEM_ATTRIBUTE);
  a.code = code;
  a.length = length;
  a.digits = digits;
  a.scale = scale;
  a.sign_flags = is_signed ? ITEM_SIGNED : 0;
  return a;
}

// Message 930's UTF-16 inserts, recorded as UTF-8 like the others.
int32_t record_wide_message(PCB*, uint32_t number, int32_t, int32_t count, ...) {
  std::string text = std::to_string(number);
  va_list inserts;
  va_start(inserts, count);
  // The inserts are variable arguments, so their number comes from count alone, and each must be a
  // zero-terminated UTF-16 string.
  for (int32_t i = 0; i < count; ++i) {
    const char16_t* insert = va_arg(inserts, const char16_t*);
    std::string narrow;
    for (; *insert; ++insert) {
      char16_t c = *insert;
      if (c < 0x80) {
        narrow.push_back(static_cast<char>(c));
      } else {
        narrow += "\\u" + std::to_string(c);
      }
    }
    text += (i == 0 ? " " : "|") + narrow;
  }
  va_end(inserts);
  core_testing::recorded_messages().push_back(text);
  return 0;
}

void set_default(const std::string& key, const std::string& value) {
  using namespace platform::os;
  RegistryKey opened;
  // A failed assertion here leaves this function only; SetUp goes on with the next key.
  ASSERT_EQ(create_key(registry_root(RegistryRoot::kLocalMachine), "SOFTWARE\\Classes\\" + key, KeyAccess::kReadWrite,
                       opened, nullptr),
            RegistryResult::kSuccess);
  // The length includes the terminating zero, which is stored with a registry string; c_str()
  // guarantees that it is there.
  ASSERT_EQ(set_value(opened, "", kValueString, std::string_view(value.c_str(), value.size() + 1)),
            RegistryResult::kSuccess);
}

}  // namespace

Item text_item(std::string& text, uint8_t code) {
  // The item points into the caller's string and records its present length. The string must
  // outlive the request and must not be resized in between.
  return Item{attribute(code, static_cast<uint32_t>(text.size())), text.data()};
}
Item national_item(std::u16string& text) {
  // The length is in bytes, two for each UTF-16 unit: 20 units give 40.
  return Item{attribute(ITEM_CODE_NATIONAL, static_cast<uint32_t>(text.size() * 2)), text.data()};
}
Item binary_item(int32_t& value, uint8_t digits) {
  return Item{attribute(ITEM_CODE_NATIVE_BINARY, 4, digits, 0, true), &value};
}
Item half_item(int16_t& value) { return Item{attribute(ITEM_CODE_NATIVE_BINARY, 2, 4, 0, true), &value}; }
Item pointer_item(void*& value) { return Item{attribute(ITEM_CODE_POINTER, sizeof(void*)), &value}; }
Item reference_item(OBJECT_REFERENCE& reference, uint32_t pool_offset) {
  Item item{attribute(ITEM_CODE_OBJECT_REFERENCE, 8), &reference};
  // The class of a typed reference is found through an offset into the name pool, which SetUp
  // installs as the program's file_descriptor_base.
  item.attribute.flags = ITEM_TYPED_OBJECT;
  item.attribute.class_name_offset = pool_offset;
  return item;
}
Item omitted_item() {
  Item item{attribute(ITEM_CODE_ALPHANUMERIC, 1), nullptr};
  // The passing flag marks the argument as left out; the null data pointer goes with it into the
  // request.
  item.attribute.passing_flags = ITEM_PASS_OMITTED;
  return item;
}
Item raw_item(void* data, uint8_t code, uint32_t length, uint8_t digits, int16_t scale, bool is_signed) {
  return Item{attribute(code, length, digits, scale, is_signed), data};
}

Invoke::Invoke(std::string name, std::vector<Item> usings, std::optional<Item> returning, OBJECT_HEADER* target)
    : name(std::move(name)), list(sizeof(ARGUMENT_LIST)) {
  ARGUMENT_LIST head{};
  // The count is taken before the RETURNING item is appended below, so it covers the USING items
  // alone.
  head.count = static_cast<uint32_t>(usings.size());
  head.flags = returning ? OLE_RETURNING_GIVEN : 0;
  std::memcpy(list.data(), &head, sizeof head);
  // The descriptor points into this object's own name, and the words point to its method and list.
  // An Invoke must therefore stay where it was constructed.
  method.name = this->name.data();
  method.name_length = static_cast<uint32_t>(this->name.size());
  method.target = target;
  words = {&method, nullptr, returning ? returning->data : nullptr};
  if (returning) usings.push_back(*returning);
  for (size_t i = 0; i < usings.size(); ++i) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&usings[i].attribute);
    list.insert(list.end(), bytes, bytes + sizeof(ITEM_ATTRIBUTE));
    // The RETURNING item's attributes come last in the list, but its data address already stands
    // in words[2]. For "Twice" with x and old the words are the method, the list, &old, &x and a
    // closing null.
    if (!returning || i + 1 < usings.size()) words.push_back(usings[i].data);
  }
  // Room for a damaged list to be read past its last block.
  list.resize(list.size() + 256);
  // Filled in last, because the insertions and the resize above may move the list's storage.
  words[1] = list.data();
  words.push_back(nullptr);
}

void OleClientTest::SetUp() {
  // The base class comes first, since the lines below use the control block and work area it
  // provides.
  RecordedProgramTest::SetUp();
  registry_root_.emplace("COBPLAT_REGISTRY_MACHINE", registry_.file("machine").c_str());
  server_path_ = platform::os::module_folder(reinterpret_cast<const void*>(&QTR9OLE0)) + "/libole_fixture_server.so";
  // Activation follows these defaults in turn: extension to ProgID, ProgID to class identifier,
  // class identifier to the server library's path.
  set_default(std::string(kFixtureProgId) + "\\CLSID", kFixtureClassText);
  set_default(std::string("CLSID\\") + kFixtureClassText + "\\InprocServer32", server_path_);
  set_default(kFixtureExtension, kFixtureProgId);
  pcb_->single_thread = 1;
  pcb_->vector.QTR9OLE0 = QTR9OLE0;
  pcb_->vector.QTR9OARY = QTR9OARY;
  pcb_->vector.QTR9OEXP = QTR9OEXP;
  pcb_->vector.QTR9OCNV = QTR9OCNV;
  pcb_->vector.QTR1MESW = record_wide_message;
  area_.file_descriptor_base = const_cast<uint8_t*>(kNamePool);
}

void OleClientTest::TearDown() {
  pcb_->services_used |= PCB_USED_COM;
  QTR9TOLE(pcb_, QTR9TOLE_PROCESS_END);
  QTR1DOBJ(reinterpret_cast<intptr_t>(rcb_), 4, 0, 0, 0, 0, 0, 0);
  if (pcb_->object_tables != nullptr) QTR1MOBJ(reinterpret_cast<intptr_t>(pcb_), 4, 0, 0, 0, 0, 0, 0);
  // Counted after the end calls above, so objects that they release are not taken for leaks.
  EXPECT_EQ(live_server_objects(), 0) << "server objects left alive";
  RecordedProgramTest::TearDown();
}

std::string OleClientTest::call(VectorRoutine entry, Invoke& invoke, int32_t code) {
  // Messages of earlier requests are dropped, so the result describes this one alone.
  core_testing::recorded_messages().clear();
  std::string out;
  try {
    EXPECT_EQ(entry(reinterpret_cast<intptr_t>(&area_), code, reinterpret_cast<intptr_t>(invoke.request()), 0, 0, 0,
                    0, 0),
              0);
  } catch (const core_testing::RecordedAbnormalEnd& end) {
    out = "end " + std::to_string(end.code);
  }
  // Walking backwards and putting each message in front keeps the order of issue, with the
  // abnormal end last: "221 Twice|NULL; end 221".
  for (auto it = core_testing::recorded_messages().rbegin(); it != core_testing::recorded_messages().rend(); ++it) {
    out = *it + (out.empty() ? "" : "; " + out);
  }
  return out;
}

OBJECT_REFERENCE OleClientTest::create() {
  OBJECT_REFERENCE made{};
  // The padding makes each creation also pass through the trimming of trailing spaces. The string
  // may be local because the request is finished before this function returns.
  std::string prog_id = std::string(kFixtureProgId) + "   ";
  Invoke invoke("CREATE-OBJECT", {text_item(prog_id)}, reference_item(made));
  EXPECT_EQ(ole(invoke, OLE_CODE_CLASS), "");
  EXPECT_NE(made.header, nullptr);
  return made;
}

void OleClientTest::release(OBJECT_REFERENCE& reference) {
  if (reference.header == nullptr) return;
  // The count is lowered here, and the runtime is asked to destroy the object only when it reaches
  // zero. The reference is cleared after that, because the runtime is given its address.
  if (--reference.header->count == 0) {
    QTR1DOBJ(reinterpret_cast<intptr_t>(rcb_), 12, reinterpret_cast<intptr_t>(&reference), 0, 0, 0, 0, 0);
  }
  reference = OBJECT_REFERENCE{};
}

void OleClientTest::use_unicode(bool big_endian) {
  area_.code_set = CODE_SET_UNICODE;
  area_.national_flags = big_endian ? PCA_NATIONAL_BIG_ENDIAN : 0;
}

int32_t live_server_objects() {
  // The server is loaded if no test has done so yet, and the symbol is kept for later calls. If it
  // cannot be found the result is -1, so the check for zero in TearDown fails instead of passing
  // by accident.
  static auto count = reinterpret_cast<int32_t (*)()>(platform::os::find_symbol(
      platform::os::load_library(
          platform::os::module_folder(reinterpret_cast<const void*>(&QTR9OLE0)) + "/libole_fixture_server.so"),
      "fixture_live_objects"));
  return count != nullptr ? count() : -1;
}

}  // namespace automation_testing
