// QTR9CLIB: the methods of "*COB-BINDTABLE". NEW (a factory method) makes
// an instance with a table of fixed capacity; the twelve REGISTER and BIND
// forms add an entry describing the items they name; the GET- methods
// answer addresses and attributes of an entry's items.

#include <array>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/os/threads/interlocked.h"
#include "runtime/entries/classlibgate/bind_table_class.h"
#include "runtime/entries/classlibgate/invocation.h"

namespace classlibgate {
namespace {

constexpr int32_t kUnexpected = 9999;
constexpr int32_t kCreateFactory = 12;
constexpr int32_t kCreateInstance = 16;
constexpr int32_t kDeleteObject = 12;
constexpr uint32_t kNoObject = 101;
constexpr uint32_t kObjectNotMade = 102;
// Leaves out only kOtherBinary, so a plain value item may not be, for example, a binary with a
// scale or an unsigned two-byte one.
constexpr uint32_t kAnyButBinary = kinds({kSigned4, kTypedReference, kOtherItem, kText, kSigned2, kUnsigned4});

[[noreturn]] void unexpected(PCB* pcb) {
  pcb->vector.QTR1ABND(pcb, 0, kUnexpected);
  __builtin_unreachable();
}

// A binary item's value: native or big-endian, two-byte values
// sign-extended.
int32_t binary_value(const Parameter& p, const void* item) {
  // Any length other than 2 is read as four bytes, so callers must have checked the kind first.
  // Big-endian bytes FF FE load as 0xFEFF, swap to 0xFFFE and give -2.
  bool big_endian = p.class_code() == CLASS_BINARY_BIG_ENDIAN;
  if (p.length() == 2) {
    uint16_t raw;
    std::memcpy(&raw, item, 2);
    if (big_endian) raw = static_cast<uint16_t>(raw >> 8 | raw << 8);
    return static_cast<int16_t>(raw);
  }
  uint32_t raw;
  std::memcpy(&raw, item, 4);
  return static_cast<int32_t>(big_endian ? __builtin_bswap32(raw) : raw);
}

template <typename T>
void put(void* item, T value) {
  std::memcpy(item, &value, sizeof value);
}

// {class code, attributes, further attributes, 0, length} or, without the
// attribute bytes, {class code, 0, 0, 0, length}.
void put_attributes(void* item, const uint8_t* descriptor, bool with_flags) {
  // Writes eight bytes whatever the target's size; the GET- shapes therefore ask for an eight-byte
  // alphanumeric item (kGetText8) wherever this record goes.
  Parameter p(descriptor);
  uint8_t record[8] = {p.class_code(), with_flags ? p.attributes() : uint8_t{0},
                       with_flags ? p.further_attributes() : uint8_t{0}, 0};
  uint32_t length = p.length();
  std::memcpy(record + 4, &length, 4);
  std::memcpy(item, record, sizeof record);
}

// Gives back the reference a RETURNING item still holds; the core deletes
// an object whose count falls to 0.
void release_reference(PCB* pcb, RCB* rcb, const OBJECT_REFERENCE& held) {
  OBJECT_HEADER* object = held.header;
  // The plain decrement is enough while the process has a single thread; otherwise two threads
  // could both miss the fall to 0, or both see it.
  int32_t left = pcb->single_thread == 1 ? --object->count : platform::os::interlocked_decrement(&object->count);
  if (left != 0) return;
  OBJECT_REFERENCE gone = held;
  pcb->vector.QTR1DOBJ(reinterpret_cast<intptr_t>(rcb), kDeleteObject, reinterpret_cast<intptr_t>(&gone), 0, 0, 0, 0,
                       0);
}

bool names_bind_table(const Invocation& call, const Parameter& returning) {
  // The offset leads to a class name only for a typed reference, so check_parameters() must have
  // accepted the RETURNING item before this runs. Comparing the length byte first keeps a longer
  // name with the same beginning from matching.
  const uint8_t* name = call.data_at(returning.offset());
  std::string_view wanted(kBindTableClass);
  return name[0] == wanted.size() && std::memcmp(name + 1, wanted.data(), wanted.size()) == 0;
}

// Checks the call, then gets both arrays, then the factory and the instance. Until the instance's
// table is filled in, the arrays belong to this function, so each failure path gives them back
// before it ends the call; afterwards they belong to the finalizer.
void create(Invocation& call) {
  static const uint32_t shape[] = {kinds({kSigned4})};
  call.check_parameters(shape, 1, kinds({kTypedReference}), false);
  if (call.has_returning() && !names_bind_table(call, call.returning_descriptor())) call.returning_error();
  int32_t capacity = binary_value(call.parameter(0), call.argument(0));
  if (capacity < 1) call.parameter_error(1);
  PCB* pcb = call.pcb();
  // The 64-bit count keeps the products from wrapping: a capacity of 2147483647 needs 8589934588
  // bytes of forms, which process_memory() refuses with null, so the call ends in no_memory().
  uint64_t count = static_cast<uint64_t>(capacity);
  void* forms = process_memory(pcb, sizeof(BindFormFlags) * count);
  void* entries = forms != nullptr ? process_memory(pcb, sizeof(BindEntry) * count) : nullptr;
  auto give_back = [&] {
    free_process_memory(pcb, forms);
    free_process_memory(pcb, entries);
  };
  if (entries == nullptr) {
    // This has to come first because no_memory() does not return. Either pointer may be null here,
    // which free_process_memory() ignores.
    give_back();
    call.no_memory();
  }
  OBJECT_REFERENCE factory{}, instance{};
  void* factory_request[2] = {bind_table_factory_block(), &factory};
  auto word = [](const void* p) { return reinterpret_cast<intptr_t>(p); };
  if (pcb->vector.QTR1IOBJ(word(pcb), kCreateFactory, word(factory_request), 0, 0, 0, 0, 0) != 0) {
    give_back();
    call.end_with(kNoObject, {"FACTORY OBJECT", kBindTableClass});
  }
  void* instance_request[2] = {&factory, &instance};
  intptr_t made = pcb->vector.QTR1IOBJ(word(pcb), kCreateInstance, word(instance_request), 0, 0, 0, 0, 0);
  if (made != 0) {
    give_back();
    // Neither end_with() returns, so -1 gets the message for a missing object and any other
    // nonzero result the one below.
    if (made == -1) call.end_with(kNoObject, {"OBJECT INSTANCE", kBindTableClass});
    call.end_with(kObjectNotMade, {kBindTableClass});
  }
  BindTable* table = table_of(instance.header);
  *table = {static_cast<uint32_t>(capacity), 0, static_cast<BindFormFlags*>(forms), static_cast<BindEntry*>(entries)};
  auto* target = static_cast<OBJECT_REFERENCE*>(call.returning_item());
  if (!call.has_returning() || target == nullptr) return;
  // With this flag the item's old contents do not count as a reference; clearing the header keeps
  // the next line from decrementing a count through it. Otherwise the old reference is released
  // before it is overwritten.
  if (call.method()->name_flags & METHOD_RETURNING_UNSET) target->header = nullptr;
  if (target->header != nullptr) release_reference(pcb, call.area()->rcb, *target);
  *target = instance;
}

// The form a REGISTER or BIND name spells; false for any other name.
bool parse_form(std::string_view name, BindFormFlags* form) {
  // Removes the part from the front of the name if it is there. The parts are tried in one fixed
  // order: BIND-VARYING-INDICATOR is used up completely, while BIND-INDICATOR-VARYING leaves
  // -VARYING over and is refused.
  auto take = [&name](std::string_view part) {
    if (name.substr(0, part.size()) != part) return false;
    name.remove_prefix(part.size());
    return true;
  };
  *form = {};
  if (take("REGISTER")) form->verb = BIND_FORM_REGISTER;
  else if (take("BIND")) form->verb = BIND_FORM_BIND;
  if (take("-VARYING")) form->length = BIND_FORM_VARYING;
  else if (take("-LARGE-DATA")) form->length = BIND_FORM_LARGE_DATA;
  if (take("-INDICATOR")) form->indicator = BIND_FORM_INDICATOR;
  return form->verb != 0 && name.empty();
}

// The shape is built in the order of the USING parameters, and the items are taken below in that
// same order, so the two sequences must change together. BIND-LARGE-DATA-INDICATOR, for example,
// takes five: identifier, large data, length, value and indicator.
void add_entry(Invocation& call, BindTable* table, const BindFormFlags& form) {
  bool bind = form.verb == BIND_FORM_BIND, varying = form.length == BIND_FORM_VARYING;
  bool large = form.length == BIND_FORM_LARGE_DATA, indicator = form.indicator != 0;
  std::vector<uint32_t> shape;
  if (bind) shape.push_back(kinds({kSigned4, kText, kSigned2}));
  if (large) {
    shape.push_back(kinds({kSigned4}));
    shape.push_back(kinds({kUnsigned4}));
  } else if (varying) {
    shape.push_back(kinds({kSigned4, kSigned2}));
  }
  shape.push_back(varying || large ? kinds({kText}) : kAnyButBinary);
  if (indicator) shape.push_back(kinds({kSigned2}));
  // A RETURNING mask of 0 accepts no kind, so these methods refuse any RETURNING item.
  call.check_parameters(shape.data(), static_cast<uint32_t>(shape.size()), 0, false);
  if (table->count >= table->capacity) call.table_full();
  BindEntry& entry = table->entries[table->count];
  table->forms[table->count] = form;
  entry = {};
  uint32_t next = 0;
  auto item = [&call, &next]() {
    // Only addresses are kept, of the item and of its descriptor. Both must stay valid as long as
    // GET- methods may ask for the entry.
    BindItem taken{call.argument(next), call.parameter(next).descriptor()};
    ++next;
    return taken;
  };
  if (bind) {
    entry.identifier = item();
    Parameter identifier(entry.identifier.descriptor);
    if (identifier.is_text()) {
      // Reserves a four-byte length followed by the identifier, 9 bytes for one of 5. Nothing is
      // copied yet; GET-ADD-INFO fills it in.
      entry.identifier_copy = static_cast<uint8_t*>(process_memory(call.pcb(), uint64_t{identifier.length()} + 4));
      if (entry.identifier_copy == nullptr) call.no_memory();
    }
  }
  if (large) entry.large_data = item();
  if (varying || large) entry.length = item();
  entry.value = item();
  if (indicator) entry.indicator = item();
  // Counting the entry last means that one abandoned for lack of memory stays invisible to the
  // GET- methods and the finalizer, and the next call reuses its slot.
  ++table->count;
}

enum class Query { kElements, kAttributes, kNumbers, kVariable, kVarying, kLargeData, kIndicator, kIdentifier };

// One GET- method: its name after the prefix, the query it makes, and for each USING parameter a
// mask of the kinds it accepts.
struct QueryShape {
  std::string_view name;
  Query query;
  std::vector<uint32_t> kinds;
};

const std::vector<QueryShape>& query_shapes() {
  static const uint32_t n = kinds({kGetSigned4}), address = kinds({kGetPointer}), attributes = kinds({kGetText8});
  static const std::vector<QueryShape> shapes = {
      {"ELM-INFO", Query::kElements, {n, address, kinds({kGetSigned2})}},
      {"ATTRIB", Query::kAttributes, {n, address, attributes}},
      {"NUM-INFO", Query::kNumbers, {n, kinds({kGetText4})}},
      {"VARPRM-INFO", Query::kVariable, {n, kinds({kGetText1}), address}},
      {"VARY-ATTRIB", Query::kVarying, {n, address, attributes, address, attributes}},
      {"LDATA-ATTRIB", Query::kLargeData, {n, address, attributes, address, attributes, address, attributes}},
      {"IND-INFO", Query::kIndicator, {n, address, kinds({kGetText4})}},
      {"ADD-INFO", Query::kIdentifier, {n, kinds({kGetText1}), kinds({kGetPointer, kGetSigned4})}},
  };
  return shapes;
}

const QueryShape* query_named(std::string_view name) {
  // An unknown GET- name also yields null here; parse_form() then refuses it too, and the call
  // ends as an unknown method.
  if (name.size() <= 4 || name.substr(0, 4) != "GET-") return nullptr;
  for (const QueryShape& shape : query_shapes()) {
    if (shape.name == name.substr(4)) return &shape;
  }
  return nullptr;
}

// Only for these classes does the descriptor's offset lead to a length field, so GET-VARPRM-INFO
// must test this before it uses the offset.
bool varying_item(uint8_t class_code) { return class_code == 146 || class_code == 148 || class_code == 44; }

// An item's address and its short attributes into two parameters.
void put_item(const Invocation& call, uint32_t at, const BindItem& item) {
  put(call.argument(at), item.address);
  put_attributes(call.argument(at + 1), item.descriptor, false);
}

int32_t answer(const Invocation& call, Query query, const BindTable* table) {
  // Answered before the entry number is read, because here the first parameter is an output that
  // receives the count. The second receives the address of the table's own array, not of a copy.
  if (query == Query::kElements) {
    put<int32_t>(call.argument(0), static_cast<int32_t>(table->count));
    put<void*>(call.argument(1), table->forms);
    put<int16_t>(call.argument(2), 1);
    return BIND_GET_DONE;
  }
  int32_t number = 0;
  std::memcpy(&number, call.argument(0), 4);
  // Entry numbers start at 1. With three entries, 1 to 3 are accepted, while 0, negative numbers
  // and 4 give BIND_GET_NO_ENTRY.
  if (number < 1 || static_cast<uint32_t>(number) > table->count) return BIND_GET_NO_ENTRY;
  const BindFormFlags& form = table->forms[number - 1];
  const BindEntry& entry = table->entries[number - 1];
  Parameter value(entry.value.descriptor);
  switch (query) {
    case Query::kAttributes:
      if (form.length != 0) return BIND_GET_NO_FORM;
      put(call.argument(1), entry.value.address);
      put_attributes(call.argument(2), entry.value.descriptor, true);
      return BIND_GET_DONE;
    case Query::kNumbers:
      put<int16_t>(call.argument(1), value.digits());
      // Digits in the first two bytes and scale in the next two fill the four-byte item that the
      // shape requires.
      put<int16_t>(static_cast<uint8_t*>(call.argument(1)) + 2, value.scale());
      return BIND_GET_DONE;
    case Query::kVariable: {
      bool variable = varying_item(value.class_code());
      put<uint8_t>(call.argument(1), variable ? 1 : 0);
      put<void*>(call.argument(2), variable ? call.data_at(value.offset()) : nullptr);
      return BIND_GET_DONE;
    }
    case Query::kVarying:
      if (form.length != BIND_FORM_VARYING) return BIND_GET_NO_FORM;
      put_item(call, 1, entry.length);
      put_item(call, 3, entry.value);
      return BIND_GET_DONE;
    case Query::kLargeData:
      if (form.length != BIND_FORM_LARGE_DATA) return BIND_GET_NO_FORM;
      put_item(call, 1, entry.large_data);
      put_item(call, 3, entry.length);
      put_item(call, 5, entry.value);
      return BIND_GET_DONE;
    case Query::kIndicator: {
      if (form.indicator == 0) return BIND_GET_NO_FORM;
      put(call.argument(1), entry.indicator.address);
      uint8_t record[4] = {Parameter(entry.indicator.descriptor).class_code(), 0, 0, 0};
      std::memcpy(call.argument(2), record, 4);
      return BIND_GET_DONE;
    }
    case Query::kIdentifier: {
      if (form.verb != BIND_FORM_BIND) return BIND_GET_NO_FORM;
      Parameter identifier(entry.identifier.descriptor);
      // The second parameter tells the caller how to read the third: 1 for a number, 2 for the
      // address of a counted copy. The number is read from the caller's item now, so it is the
      // current value and not the one at BIND time.
      if (!identifier.is_text()) {
        put<uint8_t>(call.argument(1), 1);
        put<int32_t>(call.argument(2), binary_value(identifier, entry.identifier.address));
        return BIND_GET_DONE;
      }
      // An address does not fit a four-byte item.
      if (call.parameter(2).get_kind() != kGetPointer) call.parameter_error(3);
      uint32_t length = identifier.length();
      // The copy is refreshed on each call, so a later call for the same entry overwrites what an
      // earlier address points to. It fits because the space was sized from this same descriptor.
      std::memcpy(entry.identifier_copy, &length, 4);
      std::memcpy(entry.identifier_copy + 4, entry.identifier.address, length);
      put<uint8_t>(call.argument(1), 2);
      put<void*>(call.argument(2), entry.identifier_copy);
      return BIND_GET_DONE;
    }
    // Already answered above; the case is listed so that the switch names every enumerator.
    case Query::kElements: break;
  }
  return BIND_GET_DONE;
}

void instance_method(Invocation& call) {
  BindTable* table = table_of(call.method()->target);
  if (table == nullptr) call.null_object();
  BindFormFlags form{};
  const QueryShape* query = query_named(call.name());
  if (query == nullptr && !parse_form(call.name(), &form)) call.unknown_method();
  // create() stores both arrays or makes no instance, so a null one here means the table was not
  // set up by NEW.
  if (table->forms == nullptr || table->entries == nullptr) unexpected(call.pcb());
  if (query == nullptr) {
    add_entry(call, table, form);
    return;
  }
  call.check_parameters(query->kinds.data(), static_cast<uint32_t>(query->kinds.size()), kinds({kGetSigned4}), true);
  call.store_result(answer(call, query->query, table));
}

}  // namespace
}  // namespace classlibgate

intptr_t QTR9CLIB(PROGRAM_CONTROL_AREA* area, intptr_t request, InvocationBlock* block) {
  using namespace classlibgate;
  // Tested before the block is touched, since the Invocation constructor already reads the method
  // through it.
  if (request != CLIB_INSTANCE_METHOD && request != CLIB_FACTORY_METHOD) unexpected(area->pcb);
  try {
    Invocation call(area, block);
    if (request == CLIB_INSTANCE_METHOD) {
      instance_method(call);
    } else if (call.name() == "NEW") {
      create(call);
    } else {
      call.unknown_method();
    }
  } catch (const TakenByHandler&) {
    // The handler's acceptance ends the method without an abnormal end. The return value is still
    // 0, so the caller learns of the failure only from this status flag.
    block->method->status |= METHOD_FAILED;
  }
  return 0;
}
