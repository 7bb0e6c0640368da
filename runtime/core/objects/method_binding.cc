// Method binding (QTR2BIND): an INVOKE names a method by its position in a
// class's method table, known at compile time, or by a name known only at
// run time; either becomes the method's code and the class part it works on.
// Names are looked up in the sorted tables of the object's own class by a
// binary search over unsigned bytes, or one by one among the further entries
// that other libraries ask for.

#include <cstring>
#include <string>
#include <string_view>

#include "platform/os/codepages/code_page.h"
#include "runtime/core/objects/object_services.h"

namespace runcore {
namespace {

enum : int32_t { kCompiledCode = 0, kRuntime = 8, kLibraries = 12 };
constexpr size_t kLongestName = 255;
constexpr uint32_t kNotFoundMessage = 221;
constexpr uint32_t kPropertyNotFoundMessage = 224;
constexpr uint32_t kMethodNotFound = 5;
constexpr uint32_t kNullReference = 6;

std::string_view table_name(const CLASS_BLOCK* block, const METHOD_ENTRY& entry) {
  const uint8_t* name = block->ccb + entry.name_offset;
  return {reinterpret_cast<const char*>(name + 1), name[0]};
}

// Unsigned bytes over the shorter length; a name that is a prefix of the
// other sorts first.
int compare_names(std::string_view a, std::string_view b) {
  size_t shorter = a.size() < b.size() ? a.size() : b.size();
  int order = std::memcmp(a.data(), b.data(), shorter);
  if (order != 0) return order;
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

const METHOD_ENTRY* search_sorted(const CLASS_BLOCK* block, const METHOD_ENTRY* table, uint32_t count,
                                  std::string_view name) {
  if (table == nullptr || count == 0) return nullptr;
  int64_t low = 0, high = static_cast<int64_t>(count) - 1;
  while (low <= high) {
    int64_t probe = (low + high) / 2;
    int order = compare_names(name, table_name(block, table[probe]));
    if (order == 0) return &table[probe];
    if (order < 0) high = probe - 1;
    else low = probe + 1;
  }
  return nullptr;
}

const METHOD_ENTRY* search_further(const CLASS_BLOCK* block, const CLASS_LIST_ENTRY* own, std::string_view name) {
  if (own->variable_length < sizeof(uint32_t)) return nullptr;
  uint32_t count = extension_of(const_cast<CLASS_LIST_ENTRY*>(own))->further_methods;
  const auto* table = reinterpret_cast<const METHOD_ENTRY*>(own->method_table) + own->method_count;
  for (uint32_t i = 0; i < count; ++i) {
    if (table_name(block, table[i]) == name) return &table[i];
  }
  return nullptr;
}

// A national name of a Unicode program: its characters in the program's
// byte order, trailing national blanks of a data item removed, in UTF-8.
std::string national_name_utf8(PCB* pcb, const PROGRAM_CONTROL_AREA* area, const uint8_t* bytes, size_t length,
                               bool from_item) {
  bool big_endian = (area->national_flags & PCA_NATIONAL_BIG_ENDIAN) != 0;
  char16_t blank = (area->national_flags & 0x80) ? u' ' : u'\u3000';
  std::u16string wide;
  for (size_t i = 0; i < length / 2; ++i) {
    uint8_t first = bytes[2 * i], second = bytes[2 * i + 1];
    wide += big_endian ? static_cast<char16_t>(first << 8 | second) : static_cast<char16_t>(second << 8 | first);
  }
  if (from_item) {
    while (!wide.empty() && wide.back() == blank) wide.pop_back();
  }
  auto utf8 = platform::os::utf16_to_utf8(wide);
  if (!utf8) conversion_failed(pcb, 0);
  return *utf8;
}

// The name as the tables hold it: cut to 255 bytes, trailing blanks of a
// data item removed (a literal keeps them), national names as the program's
// code set keeps them.
std::string bound_name(PCB* pcb, int32_t code, const PROGRAM_CONTROL_AREA* area, const BIND_REQUEST* request) {
  size_t length = request->name_length < kLongestName ? request->name_length : kLongestName;
  const auto* bytes = reinterpret_cast<const uint8_t*>(request->name);
  bool from_item = (request->name_attributes & BIND_NAME_FROM_ITEM) != 0;
  bool national = (request->name_attributes & BIND_NAME_NATIONAL) != 0;
  if (national && length == kLongestName) --length;  // a whole number of characters
  if (code == kCompiledCode && area != nullptr && unicode_program(area) && national) {
    return national_name_utf8(pcb, area, bytes, length, from_item);
  }
  std::string name(reinterpret_cast<const char*>(bytes), length);
  if (from_item && national) {
    while (name.size() >= 2 && name.compare(name.size() - 2, 2, "\x81\x40") == 0) name.resize(name.size() - 2);
  } else if (from_item) {
    while (!name.empty() && name.back() == ' ') name.pop_back();
  }
  return name;
}

const METHOD_ENTRY* find_by_name(int32_t code, const OBJECT_DATA_AREA* data, const BIND_REQUEST* request,
                                 std::string_view name) {
  const CLASS_BLOCK* block = data->block;
  const CLASS_LIST_ENTRY* own = data->class_list;
  if (code == kLibraries) return search_further(block, own, name);
  const auto* table = reinterpret_cast<const METHOD_ENTRY*>(own->method_table);
  if (block->format_level <= CLASS_NEWER_FORMAT || name.empty() || name[0] != '_') {
    return search_sorted(block, table, own->method_count, name);
  }
  const CLASS_LIST_EXTENSION* more = extension_of(const_cast<CLASS_LIST_ENTRY*>(own));
  if ((request->name_attributes & BIND_NAME_PROPERTY) == 0) {
    return search_sorted(block, reinterpret_cast<const METHOD_ENTRY*>(more->special_table), more->special_count,
                         name);
  }
  return search_sorted(block, reinterpret_cast<const METHOD_ENTRY*>(more->property_table), more->property_count,
                       name);
}

// Compiled code's INVOKE failed: the exception service is offered the
// failure, then the run ends with message 221 (224 for a property method).
intptr_t binding_failed(PROGRAM_CONTROL_AREA* area, const BIND_REQUEST* request, std::string_view name,
                        bool null_reference) {
  if (exception_service_takes(area, null_reference ? kNullReference : kMethodNotFound)) return -1;
  uint8_t property = request->name_attributes & BIND_NAME_PROPERTY;
  uint32_t number = property == 0x40 || property == 0x20 ? kPropertyNotFoundMessage : kNotFoundMessage;
  std::string insert(name);
  message_routine_for(area)(area->pcb, number, 0, 2, insert.c_str(), null_reference ? "NULL" : "BIND");
  abnormal_end(area->pcb, 0, static_cast<int32_t>(number));
}

}  // namespace
}  // namespace runcore

intptr_t QTR2BIND(intptr_t first, intptr_t code_word, intptr_t request_word, intptr_t, intptr_t, intptr_t, intptr_t,
                  intptr_t) {
  using namespace runcore;
  auto code = static_cast<int32_t>(code_word);
  if (code != kCompiledCode && code != kLibraries) code = kRuntime;
  auto* request = reinterpret_cast<BIND_REQUEST*>(request_word);
  PROGRAM_CONTROL_AREA* area = code == kCompiledCode ? reinterpret_cast<PROGRAM_CONTROL_AREA*>(first) : nullptr;
  PCB* pcb = area != nullptr ? area->pcb : reinterpret_cast<RCB*>(first)->pcb;
  bool by_name = (request->by_name & BIND_BY_NAME) != 0;

  OBJECT_HEADER* header = request->header;
  if (header == nullptr || header->data == nullptr) {
    if (area == nullptr) return -1;
    return binding_failed(area, request, by_name ? bound_name(pcb, code, area, request) : std::string(), true);
  }
  OBJECT_DATA_AREA* data = header->data;
  if (data->block->state != CLASS_STATE_SET_UP) abnormal_end(pcb, 0, 9999);

  const METHOD_ENTRY* found = nullptr;
  if (!by_name) {
    CLASS_LIST_ENTRY* entry = class_entry_at(data->block, request->class_index);
    if (entry == nullptr) abnormal_end(pcb, 0, 9999);
    found = reinterpret_cast<const METHOD_ENTRY*>(entry->method_table) + request->method_index;
  } else {
    std::string name = bound_name(pcb, code, area, request);
    found = find_by_name(code, data, request, name);
    if (found == nullptr) {
      if (area == nullptr) return -1;
      return binding_failed(area, request, name, false);
    }
  }
  request->code = found->code;
  request->class_index = found->class_index;
  request->parameter_offset = found->parameter_offset;
  return 0;
}
