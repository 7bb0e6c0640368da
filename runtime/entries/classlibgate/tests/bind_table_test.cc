// The system class gate and "*COB-BINDTABLE" as compiled programs invoke
// them: invocation blocks with their using lists, objects made and deleted
// by the core, the twelve REGISTER and BIND forms, the GET- queries and the
// messages that end the run unit.

#include <optional>

#include "runtime/core/locks/lock_objects.h"
#include "runtime/core/tests/recorded_program_test.h"
#include "runtime/entries/classlibgate.h"
#include "runtime/entries/reservedentry.h"

namespace {

struct Param {
  uint8_t class_code;
  uint8_t attributes = 0;
  uint32_t length = 4;
  uint8_t reference_flags = 0;
  uint32_t offset = 0;
  int8_t digits = 0;
  int16_t scale = 0;
};
const Param kSigned4{CLASS_BINARY, PARAMETER_SIGNED, 4};
const Param kSigned2{CLASS_BINARY, PARAMETER_SIGNED, 2};
const Param kUnsigned2{CLASS_BINARY, 0, 2};
const Param kPointer{CLASS_POINTER, 0, 8};
const Param kText1{CLASS_ALPHANUMERIC, 0, 1}, kText4{CLASS_ALPHANUMERIC, 0, 4}, kText8{CLASS_ALPHANUMERIC, 0, 8};

// Lays the fields out where Parameter reads them: class code at 2, attributes at 3, typed flag at
// 5, digits at 6. The record opens with its own length, 20. Bytes 4, 7, 10 and 11 are not written
// and stay zero. For kSigned2 the four bytes from 12 hold 2.
std::vector<uint8_t> descriptor(const Param& p) {
  std::vector<uint8_t> d(20);
  uint16_t length = 20;
  std::memcpy(&d[0], &length, 2);
  d[2] = p.class_code;
  d[3] = p.attributes;
  d[5] = p.reference_flags;
  d[6] = static_cast<uint8_t>(p.digits);
  std::memcpy(&d[8], &p.scale, 2);
  std::memcpy(&d[12], &p.length, 4);
  std::memcpy(&d[16], &p.offset, 4);
  return d;
}

// One invocation: its method descriptor, using list and block.
struct Invoke {
  // Keeps addresses into the object itself: method.name points into name, and words point to
  // method and list. An Invoke must therefore stay where it was constructed. The same block can be
  // passed again after the items it points to have changed.
  Invoke(std::string name, std::vector<std::pair<Param, void*>> usings, std::optional<std::pair<Param, void*>> returning,
         OBJECT_HEADER* target = nullptr, const char* class_name = "\x0E*COB-BINDTABLE")
      : name(std::move(name)), list(USING_LIST_FIRST) {
    uint32_t count = static_cast<uint32_t>(usings.size());
    std::memcpy(list.data(), &count, 4);
    list[4] = returning ? USING_LIST_RETURNING : 0;
    method = METHOD_DESCRIPTOR{};
    method.name = this->name.data();
    method.name_length = static_cast<uint32_t>(this->name.size());
    method.target = target;
    method.class_name = reinterpret_cast<const uint8_t*>(class_name);
    // The third word belongs to RETURNING even when there is none, so the USING addresses start at
    // the fourth word in every call.
    words = {&method, list.data(), returning ? returning->second : nullptr};
    for (auto& [p, item] : usings) {
      auto d = descriptor(p);
      list.insert(list.end(), d.begin(), d.end());
      words.push_back(item);
    }
    if (returning) {
      auto d = descriptor(returning->first);
      list.insert(list.end(), d.begin(), d.end());
    }
    // Inserting descriptors may have moved the vector's storage, so the address stored above has
    // to be taken again once the list is complete.
    words[1] = list.data();
  }
  InvocationBlock* block() { return reinterpret_cast<InvocationBlock*>(words.data()); }
  std::string name;
  std::vector<uint8_t> list;
  METHOD_DESCRIPTOR method{};
  std::vector<void*> words;
};

// Answer of exception_service: with 0 the condition stays with the run unit, which ends; with 1 a
// handler has taken it and the method returns as failed. SetUp puts it back to 0.
int exception_answer = 0;
intptr_t exception_service(intptr_t, intptr_t code, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
  EXPECT_EQ(code, 0);
  return exception_answer;
}

// Process memory handed out and not given back.
int live_blocks = 0;
// Passes the request to the real service first, then counts. An allocation is recognised by its
// bit, because other request bits may be combined with it, and counts only if an address came
// back.
int32_t counting_memory(PCB* pcb, uint32_t request, void** where, uint32_t size) {
  int32_t result = QTR1MEMO(pcb, request, where, size);
  if (request & MEM_ALLOCATE) live_blocks += *where != nullptr;
  if (request == MEM_FREE) --live_blocks;
  return result;
}

// Runs QTR9CLIB with two vector slots replaced: conditions get a preset answer and memory requests
// are counted. A test usually gets a table from make(), hands its header to an Invoke as target
// and compares the text that invoke() returns.
class BindTableTest : public core_testing::RecordedProgramTest {
 protected:
  void SetUp() override {
    RecordedProgramTest::SetUp();
    pcb_->vector.QTR1EXCP = exception_service;
    pcb_->vector.QTR1MEMO = counting_memory;
    exception_answer = 0;
    live_blocks = 0;
    area_.data_base = data_.data();
    const char name[] = "\x0E*COB-BINDTABLE";
    // Count byte and fourteen characters, without the literal's ending null. typed() gives 64 as
    // its offset, so the two must change together.
    std::memcpy(data_.data() + 64, name, 15);
  }
  // Each test has a process of its own, the class blocks are the library's:
  // the next test sets the class up again in its process.
  void TearDown() override {
    // Only make() sets this block, so tests that create no table skip the reset. Both blocks of
    // the class are reset; twin_distance is the byte distance from one block to its twin.
    if (factory_block_ != nullptr) {
      factory_block_->state = 0;
      reinterpret_cast<CLASS_BLOCK*>(reinterpret_cast<char*>(factory_block_) + factory_block_->twin_distance)->state = 0;
    }
    // These releases need rcb_ and pcb_, so they come before the base TearDown. QTR1MOBJ is called
    // only if the object tables exist.
    QTR1DOBJ(reinterpret_cast<intptr_t>(rcb_), 4, 0, 0, 0, 0, 0, 0);
    if (pcb_->object_tables != nullptr) QTR1MOBJ(reinterpret_cast<intptr_t>(pcb_), 4, 0, 0, 0, 0, 0, 0);
    QTR1DSYC(reinterpret_cast<intptr_t>(pcb_), 4, 0, 0, 0, 0, 0, 0);
    RecordedProgramTest::TearDown();
  }
  // The messages of an invocation, then "end N" when the run unit ended.
  std::string invoke(Invoke& call, intptr_t request = CLIB_INSTANCE_METHOD) {
    core_testing::recorded_messages().clear();
    std::string out;
    try {
      QTR9CLIB(&area_, request, call.block());
    } catch (const core_testing::RecordedAbnormalEnd& end) {
      out = "end " + std::to_string(end.code);
    }
    // Each message is put in front of what is already there, so the end code stays last and, with
    // several messages, the latest comes first. One message 935 and the end give "935
    // *COB-BINDTABLE; end 935".
    for (const std::string& m : core_testing::recorded_messages()) out = m + (out.empty() ? "" : "; " + out);
    return out;
  }
  // NEW with a capacity; the new object.
  OBJECT_REFERENCE make(int32_t capacity) {
    OBJECT_REFERENCE made{};
    Invoke call("NEW", {{kSigned4, &capacity}}, std::pair{typed(), &made});
    EXPECT_EQ(invoke(call, CLIB_FACTORY_METHOD), "");
    // The failed expectation above does not stop the test, so the blocks are followed only when
    // there is an object. Its data leads to the instance block, and from there to the factory
    // block that TearDown needs.
    if (made.header != nullptr) {
      CLASS_BLOCK* instance_block = made.header->data->block;
      factory_block_ = reinterpret_cast<CLASS_BLOCK*>(reinterpret_cast<char*>(instance_block) + instance_block->twin_distance);
    }
    return made;
  }
  Param typed() { return Param{CLASS_OBJECT_REFERENCE, 0, 16, PARAMETER_TYPED, 64}; }
  BindTable* table(const OBJECT_REFERENCE& object) {
    return reinterpret_cast<BindTable*>(reinterpret_cast<char*>(object.header->data) + OBJECT_DATA_HEAD);
  }

  std::vector<uint8_t> data_ = std::vector<uint8_t>(256);
  CLASS_BLOCK* factory_block_ = nullptr;
};

// Returns the request it was given, so 77 coming back from QTR9SCLS shows both that the slot was
// called and that the request arrived as second argument.
intptr_t slot_answer(intptr_t, intptr_t request, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
  return request;
}

TEST_F(BindTableTest, SystemClassesGoToTheirSlots) {
  struct Case {
    const char* counted_name;
    VectorRoutine PCB_VECTOR::*slot;
  } cases[] = {{"\x04*OLE", &PCB_VECTOR::QTR9OLE0},       {"\x0A*OLE-ARRAY", &PCB_VECTOR::QTR9OARY},
               {"\x08*ZUZOVAD", &PCB_VECTOR::QTR9AESV},   {"\x0E*OLE-EXCEPTION", &PCB_VECTOR::QTR9OEXP},
               {"\x0E*COB-BINDTABLE", &PCB_VECTOR::QTR9CLIB}};
  for (const Case& c : cases) {
    PCB_VECTOR saved = pcb_->vector;
    pcb_->vector.*c.slot = slot_answer;
    Invoke call("ANY", {}, std::nullopt, nullptr, c.counted_name);
    EXPECT_EQ(QTR9SCLS(&area_, 77, call.block()), 77) << c.counted_name + 1;
    pcb_->vector = saved;
  }
  // The *OLE slot stays replaced here: if names were matched by their beginning, "*OLEX" would
  // return 77 rather than 0.
  pcb_->vector.QTR9OLE0 = slot_answer;
  Invoke other("ANY", {}, std::nullopt, nullptr, "\x05*OLEX");
  EXPECT_EQ(QTR9SCLS(&area_, 77, other.block()), 0) << "a name that only begins with *OLE";
  EXPECT_EQ(QTR9AESV(0, 1, 0, 0, 0, 0, 0, 0), 0);
}

// Fills a table of two and queries it: entry 1 is a plain REGISTER, entry 2 has a length and an
// indicator. The queries count entries from 1, while the forms array is indexed from 0.
TEST_F(BindTableTest, EntriesAreRegisteredAndQueried) {
  OBJECT_REFERENCE table_object = make(2);
  ASSERT_NE(table_object.header, nullptr);
  EXPECT_EQ(table(table_object)->capacity, 2u);
  char value[10] = {};
  int16_t length = 0, indicator = 0;
  Invoke plain("REGISTER", {{Param{CLASS_ALPHANUMERIC, 0, 10}, value}}, std::nullopt, table_object.header);
  EXPECT_EQ(invoke(plain), "");
  Invoke varying("REGISTER-VARYING-INDICATOR",
                 {{kSigned2, &length}, {Param{CLASS_ALPHANUMERIC, 0, 10}, value}, {kSigned2, &indicator}}, std::nullopt,
                 table_object.header);
  EXPECT_EQ(invoke(varying), "");
  const BindFormFlags& form = table(table_object)->forms[1];
  EXPECT_EQ((std::vector<int>{form.verb, form.length, form.indicator, form.zero}), (std::vector<int>{0x80, 0x80, 0x80, 0}));

  int32_t count = 0, result = -1;
  void* flags = nullptr;
  int16_t level = 0;
  Invoke elements("GET-ELM-INFO", {{kSigned4, &count}, {kPointer, &flags}, {kSigned2, &level}},
                  std::pair{kSigned4, &result}, table_object.header);
  EXPECT_EQ(invoke(elements), "");
  EXPECT_EQ(count, 2);
  EXPECT_EQ(flags, table(table_object)->forms);
  EXPECT_EQ(level, 1);

  int32_t number = 1;
  void* address = nullptr;
  uint8_t attributes[8] = {};
  Invoke attrib("GET-ATTRIB", {{kSigned4, &number}, {kPointer, &address}, {kText8, attributes}},
                std::pair{kSigned4, &result}, table_object.header);
  EXPECT_EQ(invoke(attrib), "");
  EXPECT_EQ(result, 0);
  EXPECT_EQ(address, value);
  // The last four bytes are the item's length, 10, low byte first; the length item of entry 2
  // below shows 2 in the same place.
  EXPECT_EQ((std::vector<int>(attributes, attributes + 8)), (std::vector<int>{130, 0, 0, 0, 10, 0, 0, 0}));
  // The block holds the address of number, so changing number is enough to ask again. Entries 0
  // and 3 lie outside 1 to 2 and give 3001; entry 2 exists but is varying, which this query
  // answers with 3002. Both arrive in RETURNING, without a message or an end.
  for (auto [entry, expected] : {std::pair{0, 3001}, {3, 3001}, {2, 3002}}) {
    number = entry;
    EXPECT_EQ(invoke(attrib), "");
    EXPECT_EQ(result, expected) << "entry " << entry;
  }

  number = 2;
  void* length_address = nullptr;
  uint8_t length_attributes[8] = {}, value_attributes[8] = {};
  Invoke vary("GET-VARY-ATTRIB",
              {{kSigned4, &number}, {kPointer, &length_address}, {kText8, length_attributes}, {kPointer, &address},
               {kText8, value_attributes}},
              std::pair{kSigned4, &result}, table_object.header);
  EXPECT_EQ(invoke(vary), "");
  EXPECT_EQ(result, 0);
  EXPECT_EQ(length_address, &length);
  EXPECT_EQ((std::vector<int>(length_attributes, length_attributes + 8)), (std::vector<int>{1, 0, 0, 0, 2, 0, 0, 0}));
  uint8_t indicator_attributes[4] = {};
  Invoke ind("GET-IND-INFO", {{kSigned4, &number}, {kPointer, &address}, {kText4, indicator_attributes}},
             std::pair{kSigned4, &result}, table_object.header);
  EXPECT_EQ(invoke(ind), "");
  EXPECT_EQ(address, &indicator);
  number = 1;
  EXPECT_EQ(invoke(ind), "");
  EXPECT_EQ(result, 3002) << "no -INDICATOR";

  Invoke third("REGISTER", {{Param{CLASS_ALPHANUMERIC, 0, 10}, value}}, std::nullopt, table_object.header);
  EXPECT_EQ(invoke(third), "935 *COB-BINDTABLE; end 935");
}

TEST_F(BindTableTest, BindEntriesKeepTheirIdentifiers) {
  OBJECT_REFERENCE table_object = make(3);
  int32_t value = 0;
  // Minus 2 with the high byte first. GET-ADD-INFO has to return it widened with its sign to four
  // bytes; read low byte first it would be -257.
  uint8_t big_endian_minus_two[2] = {0xFF, 0xFE};
  Invoke numbered("BIND", {{Param{CLASS_BINARY_BIG_ENDIAN, PARAMETER_SIGNED, 2}, big_endian_minus_two}, {kSigned4, &value}},
                  std::nullopt, table_object.header);
  EXPECT_EQ(invoke(numbered), "");
  char name[3] = {'A', 'B', 'C'};
  Invoke named("BIND-LARGE-DATA", {{Param{CLASS_ALPHANUMERIC, 0, 3}, name}, {kSigned4, &value}, {Param{CLASS_BINARY, 0, 4}, &value},
                                   {Param{CLASS_ALPHANUMERIC, 0, 10}, name}},
               std::nullopt, table_object.header);
  EXPECT_EQ(invoke(named), "");

  int32_t number = 1, result = -1, identifier = 0;
  uint8_t kind = 0;
  Invoke add("GET-ADD-INFO", {{kSigned4, &number}, {kText1, &kind}, {kSigned4, &identifier}}, std::pair{kSigned4, &result},
             table_object.header);
  EXPECT_EQ(invoke(add), "");
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(identifier, -2);
  number = 2;
  void* copy = nullptr;
  Invoke add_text("GET-ADD-INFO", {{kSigned4, &number}, {kText1, &kind}, {kPointer, &copy}}, std::pair{kSigned4, &result},
                  table_object.header);
  EXPECT_EQ(invoke(add_text), "");
  EXPECT_EQ(kind, 2);
  ASSERT_NE(copy, nullptr);
  // A text identifier is kept as a four-byte length, low byte first, followed by its characters: 3
  // and then ABC, seven bytes.
  EXPECT_EQ(std::string(static_cast<char*>(copy), 7), std::string("\x03\0\0\0ABC", 7));
  // This same call succeeded for entry 1. With number at 2 the identifier is text, so the third
  // parameter has to be a pointer: the accepted kind depends on the entry asked for.
  EXPECT_EQ(invoke(add), "932 U|*COB-BINDTABLE|GET-ADD-INFO|USING|PARAMETER=3; end 932")
      << "an address does not fit four bytes";
}

TEST_F(BindTableTest, ConditionsAndTheirMessages) {
  OBJECT_REFERENCE table_object = make(1);
  // For huge, 2147483647 entries of 88 bytes need 188978560936 bytes, more than a 32-bit size can
  // express.
  int32_t zero = 0, four = 4, huge = INT32_MAX;
  uint16_t unsigned_id = 1;
  char text[4] = {};
  int16_t length = 0, indicator = 0;
  // The Invoke objects are constructed directly in the array elements, which keeps their inner
  // addresses valid. Every case is refused, so the table of one entry stays empty throughout.
  struct Case {
    const char* what;
    Invoke call;
    intptr_t request;
    std::string outcome;
  } cases[] = {
      {"capacity 0", Invoke("NEW", {{kSigned4, &zero}}, std::nullopt), CLIB_FACTORY_METHOD,
       "932 U|*COB-BINDTABLE|NEW|USING|PARAMETER=1; end 932"},
      {"a capacity whose arrays cannot be had (88 bytes an entry, counted wide)",
       Invoke("NEW", {{kSigned4, &huge}}, std::nullopt), CLIB_FACTORY_METHOD, "931 *COB-BINDTABLE|NEW; end 931"},
      {"a factory method other than NEW", Invoke("OLD", {{kSigned4, &four}}, std::nullopt), CLIB_FACTORY_METHOD,
       "221 OLD|BIND; end 221"},
      {"four parameters for three",
       Invoke("REGISTER-VARYING-INDICATOR",
              {{kSigned2, &length}, {Param{CLASS_ALPHANUMERIC, 0, 4}, text}, {kSigned2, &indicator}, {kSigned2, &indicator}},
              std::nullopt, table_object.header),
       CLIB_INSTANCE_METHOD, "932 U|*COB-BINDTABLE|REGISTER-VARYING-INDICATOR|USING|'NUMBER'; end 932"},
      {"a two-byte unsigned identifier",
       Invoke("BIND", {{kUnsigned2, &unsigned_id}, {kSigned4, &four}}, std::nullopt, table_object.header),
       CLIB_INSTANCE_METHOD, "932 U|*COB-BINDTABLE|BIND|USING|PARAMETER=1; end 932"},
      {"REGISTER with RETURNING", Invoke("REGISTER", {{kSigned4, &four}}, std::pair{kSigned4, &four}, table_object.header),
       CLIB_INSTANCE_METHOD, "932 U|*COB-BINDTABLE|REGISTER|RETURNING|; end 932"},
      {"lower case", Invoke("register", {{kSigned4, &four}}, std::nullopt, table_object.header), CLIB_INSTANCE_METHOD,
       "221 register|BIND; end 221"},
      {"left over", Invoke("REGISTER-INDICATOR-VARYING", {}, std::nullopt, table_object.header), CLIB_INSTANCE_METHOD,
       "221 REGISTER-INDICATOR-VARYING|BIND; end 221"},
      {"a null object", Invoke("REGISTER", {{kSigned4, &four}}, std::nullopt), CLIB_INSTANCE_METHOD,
       "221 REGISTER|NULL; end 221"},
      {"an unknown request", Invoke("NEW", {}, std::nullopt), 2, "end 9999"},
  };
  for (Case& c : cases) EXPECT_EQ(invoke(c.call, c.request), c.outcome) << c.what;
  // From here a handler takes the condition: the unknown method leaves neither message nor end,
  // and the failure shows only in the descriptor's status.
  exception_answer = 1;
  Invoke taken("register", {}, std::nullopt, table_object.header);
  EXPECT_EQ(invoke(taken), "") << "a handler of the program took it";
  EXPECT_EQ(taken.method.status, METHOD_FAILED);
}

TEST_F(BindTableTest, AReplacedTableIsDeletedAndItsStorageGivenBack) {
  int32_t capacity = 2;
  OBJECT_REFERENCE held = make(1);
  char text[3] = {'X', 'Y', 'Z'};
  int32_t value = 0;
  Invoke bound("BIND", {{Param{CLASS_ALPHANUMERIC, 0, 3}, text}, {kSigned4, &value}}, std::nullopt, held.header);
  EXPECT_EQ(invoke(bound), "");
  int before = live_blocks;
  // held is both the RETURNING item and the reference to the old table, which the new object
  // replaces. Two blocks are added and three go, so the count ends one below before.
  Invoke again("NEW", {{kSigned4, &capacity}}, std::pair{typed(), &held});
  EXPECT_EQ(invoke(again, CLIB_FACTORY_METHOD), "");
  EXPECT_EQ(live_blocks, before + 2 - 3) << "the new arrays; the old arrays and the identifier copy freed";
  EXPECT_EQ(table(held)->capacity, 2u);
}

// Two verbs, three length forms and two indicator forms give twelve names. Each call fills the
// next entry of one table, so index follows the order of the loops.
TEST_F(BindTableTest, TheTwelveFormsTakeTheirParametersAndRecordTheirFlags) {
  OBJECT_REFERENCE table_object = make(12);
  int32_t number = 0;
  uint32_t length = 0;
  int16_t short_length = 0, indicator = 0;
  char text[8] = {};
  int index = 0;
  for (const char* verb : {"REGISTER", "BIND"}) {
    for (const char* length_form : {"", "-VARYING", "-LARGE-DATA"}) {
      for (const char* indicator_form : {"", "-INDICATOR"}) {
        std::string name = std::string(verb) + length_form + indicator_form;
        bool bind = name[0] == 'B', varying = *length_form == '-' && length_form[1] == 'V';
        bool large = *length_form == '-' && length_form[1] == 'L', with_indicator = *indicator_form != 0;
        std::vector<std::pair<Param, void*>> usings;
        // Parameters are appended in the order the method expects. BIND-LARGE-DATA-INDICATOR takes
        // the most, five: identifier, large-data item, length, value, indicator. Plain REGISTER
        // takes just the value.
        if (bind) usings.push_back({kSigned4, &number});
        if (large) usings.push_back({kSigned4, &number});
        if (large) usings.push_back({Param{CLASS_BINARY, 0, 4}, &length});
        if (varying) usings.push_back({kSigned2, &short_length});
        usings.push_back({varying || large ? Param{CLASS_ALPHANUMERIC, 0, 8} : kSigned4, varying || large ? static_cast<void*>(text) : &number});
        if (with_indicator) usings.push_back({kSigned2, &indicator});
        Invoke call(name, usings, std::nullopt, table_object.header);
        EXPECT_EQ(invoke(call), "") << name;
        const BindFormFlags& form = table(table_object)->forms[index];
        // In the verb byte 0x80 stands for REGISTER and 0x40 for BIND; in the length byte 0x80
        // stands for VARYING, 0x40 for LARGE-DATA and 0 for neither.
        EXPECT_EQ((std::vector<int>{form.verb, form.length, form.indicator}),
                  (std::vector<int>{bind ? 0x40 : 0x80, varying ? 0x80 : large ? 0x40 : 0, with_indicator ? 0x80 : 0}))
            << name;
        const BindEntry& entry = table(table_object)->entries[index++];
        EXPECT_EQ(entry.value.address, usings[usings.size() - (with_indicator ? 2 : 1)].second) << name;
        EXPECT_EQ(entry.indicator.address, with_indicator ? &indicator : nullptr) << name;
        EXPECT_EQ(entry.large_data.address, large ? &number : nullptr) << name;
        EXPECT_EQ(entry.length.address, large ? static_cast<void*>(&length) : varying ? &short_length : nullptr) << name;
      }
    }
  }
  EXPECT_EQ(table(table_object)->count, 12u);
}

}  // namespace
