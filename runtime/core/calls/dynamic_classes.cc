// Dynamic loading of classes (QTR1DYNC): a class is found in its library
// through its exported `_<CLASS>_FACTORY` entry, a separately compiled
// method through "__<CLASS>_<METHOD>@<argument bytes>". The library is the
// one the program entry information names, else one named after the class
// (or the class and the method). Every class and method found is kept in a
// process-wide table, so each library is loaded once per process and stays
// loaded until the process ends.
//
// Class and method names are names, never paths: a name with a separator, a
// drive mark or ".." is refused as a library that does not load, as dynamic
// CALL refuses such program names.

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/os/codepages/code_page.h"
#include "platform/os/libraries/dynamic_library.h"
#include "runtime/core/calls/call_libraries.h"
#include "runtime/core/core_internal.h"
#include "runtime/core/programs/entry_name_hash.h"

namespace runcore {
namespace {

constexpr int32_t kEntryInformationBytes = 2050;  // 1025 UTF-16 characters
constexpr uint32_t kMethodNotFound = 103;
constexpr uint32_t kClassNotFound = 105;
constexpr uint32_t kNameNotConverted = 86;
constexpr size_t kLongestName = 255;
constexpr std::string_view kRootClass = "YJBASE";
constexpr std::u16string_view kRootClassLibrary = u"classroot.dll";

constexpr uint8_t kClassNode = 0xC0;
constexpr uint8_t kMethodNode = 0x80;

// A class, or a method of a class. The class node and its method nodes form
// a ring; only class nodes hang in the buckets.
struct CLASS_NODE {
  CLASS_NODE* chain;                    // next class node of the bucket
  CLASS_NODE* ring;                     // next node of the class's ring
  void* library;                        // null while unresolved
  void* entry;                          // the factory or method entry
  uint8_t flags;                        // kClassNode or kMethodNode
  uint8_t name_length;
  char name[kLongestName + 1];          // ANSI
  std::string_view name_text() const { return {name, name_length}; }
};

struct CLASS_TABLE {
  CLASS_NODE* buckets[kEntryNameBuckets];
};

CallTableOwner process_owner(PCB* pcb) { return CallTableOwner{pcb, nullptr}; }

CLASS_TABLE* class_table(PCB* pcb) {
  if (pcb->dynamic_classes == nullptr) {
    auto* table = static_cast<CLASS_TABLE*>(process_owner(pcb).allocate(sizeof(CLASS_TABLE)));
    std::memset(table, 0, sizeof *table);
    pcb->dynamic_classes = table;
  }
  return static_cast<CLASS_TABLE*>(pcb->dynamic_classes);
}

CLASS_NODE* new_node(PCB* pcb, std::string_view name, uint8_t flags) {
  auto* node = static_cast<CLASS_NODE*>(process_owner(pcb).allocate(sizeof(CLASS_NODE)));
  std::memset(node, 0, sizeof *node);
  node->flags = flags;
  node->name_length = static_cast<uint8_t>(name.size());
  std::memcpy(node->name, name.data(), name.size());
  node->ring = node;
  return node;
}

CLASS_NODE* find_class(CLASS_TABLE* table, std::string_view name) {
  for (CLASS_NODE* node = table->buckets[elf_hash_signed(name) % kEntryNameBuckets]; node; node = node->chain) {
    if (node->name_text() == name) return node;
  }
  return nullptr;
}

CLASS_NODE* add_class(PCB* pcb, CLASS_TABLE* table, std::string_view name) {
  CLASS_NODE* node = new_node(pcb, name, kClassNode);
  CLASS_NODE*& bucket = table->buckets[elf_hash_signed(name) % kEntryNameBuckets];
  node->chain = bucket;
  bucket = node;
  return node;
}

CLASS_NODE* find_method(CLASS_NODE* class_node, std::string_view name) {
  for (CLASS_NODE* node = class_node->ring; node != class_node; node = node->ring) {
    if (node->name_text() == name) return node;
  }
  return nullptr;
}

// A name in the ANSI code page. A Unicode program passes UTF-8: a name that
// does not convert ends the run (message 86 "U"); a method name that needs
// the default character is reported ("E") and used as converted.
std::string ansi_name(PCB* pcb, const PROGRAM_CONTROL_AREA* area, const char* name, uint32_t length,
                      bool default_allowed) {
  std::string_view bytes(name, length);
  if (area == nullptr || (area->code_set & 0x1F) != CODE_SET_UNICODE) return std::string(bytes);
  auto wide = platform::os::utf8_to_utf16(bytes);
  if (wide) {
    if (auto ansi = platform::os::utf16_to_ansi(*wide)) return *ansi;
  }
  if (!wide || !default_allowed) {
    pcb->vector.QTR1MESS(pcb, kNameNotConverted, 0, 2, "U", system_error_insert(0xFFFFFFFFu).c_str());
    abnormal_end(pcb, 0, static_cast<int32_t>(kNameNotConverted));
  }
  pcb->vector.QTR1MESS(pcb, kNameNotConverted, 0, 2, "E", "");
  return to_ansi_with_default(*wide, '?');
}

struct Resolved {
  void* library = nullptr;
  void* entry = nullptr;
  uint32_t error = 0;
};

// Loads the library a value names and finds the entry in it; a library
// without the entry is freed again.
Resolved load_entry(std::u16string_view library, const std::string& entry) {
  LoadedLibrary loaded = load_program_library(library);
  if (loaded.handle == nullptr) return {nullptr, nullptr, loaded.error};
  void* found = program_entry(loaded.handle, entry);
  if (found == nullptr) {
    platform::os::free_library(loaded.handle);
    return {nullptr, nullptr, kProcedureNotFound};
  }
  return {loaded.handle, found, 0};
}

std::u16string wide_name(std::string_view ansi) { return platform::os::ansi_to_utf16(ansi).value_or(u""); }

Resolved resolve_class(PCB* pcb, std::string_view name, bool for_host) {
  if (!plain_program_name(name)) return {nullptr, nullptr, kInvalidName};
  std::u16string library;
  if (for_host && name == kRootClass) {
    library = kRootClassLibrary;
  } else {
    std::u16string wide = wide_name(name);
    auto named = entry_information(pcb, wide, OPTION_TABLE_CLASSES, kEntryInformationBytes);
    library = named ? *named : wide + u".DLL";
  }
  return load_entry(library, "_" + std::string(name) + "_FACTORY");
}

Resolved resolve_method(PCB* pcb, std::string_view class_name, std::string_view method, uint32_t argument_bytes) {
  if (!plain_program_name(class_name) || !plain_program_name(method)) return {nullptr, nullptr, kInvalidName};
  std::u16string key = wide_name(class_name) + u"." + wide_name(method);
  auto named = entry_information(pcb, key, OPTION_TABLE_METHODS, kEntryInformationBytes);
  std::u16string library = named ? *named : wide_name(class_name) + u"_" + wide_name(method) + u".DLL";
  char decoration[16];
  std::snprintf(decoration, sizeof decoration, "@%u", argument_bytes);
  return load_entry(library, "__" + std::string(class_name) + "_" + std::string(method) + decoration);
}

// The class's node, resolved; null with the system error when it cannot be.
CLASS_NODE* resolved_class(PCB* pcb, std::string_view name, bool for_host, uint32_t* error) {
  CLASS_TABLE* table = class_table(pcb);
  CLASS_NODE* node = find_class(table, name);
  if (node != nullptr && node->library != nullptr) return node;
  Resolved resolved = resolve_class(pcb, name, for_host);
  if (resolved.entry == nullptr) {
    *error = resolved.error;
    return nullptr;
  }
  if (node == nullptr) node = add_class(pcb, table, name);
  node->library = resolved.library;
  node->entry = resolved.entry;
  return node;
}

std::string cut_name(std::string name) {
  if (name.size() > kLongestName) name.resize(kLongestName);
  return name;
}

void find_class_for_program(PROGRAM_CONTROL_AREA* area, CLASS_LOOKUP_REQUEST* request) {
  PCB* pcb = area->pcb;
  std::string name = cut_name(ansi_name(pcb, area, request->name, request->name_length, false));
  lock_process(pcb, LOCK_DYNAMIC_CLASSES);
  uint32_t error = 0;
  CLASS_NODE* node = resolved_class(pcb, name, false, &error);
  if (node == nullptr) {
    unlock_process(pcb, LOCK_DYNAMIC_CLASSES);
    pcb->vector.QTR1MESS(pcb, kClassNotFound, 0, 2, name.c_str(), system_error_insert(error).c_str());
    abnormal_end(pcb, 0, static_cast<int32_t>(kClassNotFound));
  }
  *request->result = node->entry;
  unlock_process(pcb, LOCK_DYNAMIC_CLASSES);
}

void find_method(PROGRAM_CONTROL_AREA* area, METHOD_LOOKUP_REQUEST* request) {
  PCB* pcb = area->pcb;
  std::string class_name =
      cut_name(ansi_name(pcb, area, request->class_name, request->class_name_length, false));
  std::string method = cut_name(ansi_name(pcb, area, request->method_name, request->method_name_length, true));
  lock_process(pcb, LOCK_DYNAMIC_CLASSES);
  CLASS_TABLE* table = class_table(pcb);
  CLASS_NODE* class_node = find_class(table, class_name);
  CLASS_NODE* method_node = class_node != nullptr ? find_method(class_node, method) : nullptr;
  if (method_node == nullptr) {
    Resolved resolved = resolve_method(pcb, class_name, method, request->argument_bytes);
    if (resolved.entry == nullptr) {
      unlock_process(pcb, LOCK_DYNAMIC_CLASSES);
      std::string class_insert = "CLASS=" + class_name;
      pcb->vector.QTR1MESS(pcb, kMethodNotFound, 0, 3, method.c_str(), class_insert.c_str(),
                           system_error_insert(resolved.error).c_str());
      abnormal_end(pcb, 0, static_cast<int32_t>(kMethodNotFound));
    }
    // The class node stays unresolved until a class lookup resolves it.
    if (class_node == nullptr) class_node = add_class(pcb, table, class_name);
    method_node = new_node(pcb, method, kMethodNode);
    method_node->library = resolved.library;
    method_node->entry = resolved.entry;
    method_node->ring = class_node->ring;
    class_node->ring = method_node;
  }
  request->entry = method_node->entry;
  request->result = 0;
  unlock_process(pcb, LOCK_DYNAMIC_CLASSES);
}

void find_class_for_host(PCB* pcb, HOST_CLASS_REQUEST* request) {
  std::string name = cut_name(std::string(request->name, request->name_length));
  lock_process(pcb, LOCK_DYNAMIC_CLASSES);
  uint32_t error = 0;
  CLASS_NODE* node = resolved_class(pcb, name, true, &error);
  request->factory = node != nullptr ? node->entry : nullptr;
  *request->error = node != nullptr ? 0 : error;
  unlock_process(pcb, LOCK_DYNAMIC_CLASSES);
}

void release_classes(PCB* pcb) {
  auto* table = static_cast<CLASS_TABLE*>(pcb->dynamic_classes);
  if (table == nullptr) return;
  CallTableOwner owner = process_owner(pcb);
  for (CLASS_NODE*& bucket : table->buckets) {
    for (CLASS_NODE* node = bucket; node != nullptr;) {
      CLASS_NODE* next_class = node->chain;
      CLASS_NODE* member = node->ring;
      while (member != node) {
        CLASS_NODE* next = member->ring;
        if (member->library != nullptr) platform::os::free_library(member->library);
        owner.free(member);
        member = next;
      }
      if (node->library != nullptr) platform::os::free_library(node->library);
      owner.free(node);
      node = next_class;
    }
    bucket = nullptr;
  }
  owner.free(table);
  pcb->dynamic_classes = nullptr;
}

}  // namespace
}  // namespace runcore

intptr_t QTR1DYNC(intptr_t first, intptr_t code, intptr_t request, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
  using namespace runcore;
  switch (code) {
    case DYNC_CLASS:
      find_class_for_program(reinterpret_cast<PROGRAM_CONTROL_AREA*>(first),
                             reinterpret_cast<CLASS_LOOKUP_REQUEST*>(request));
      return 0;
    case DYNC_METHOD:
      find_method(reinterpret_cast<PROGRAM_CONTROL_AREA*>(first), reinterpret_cast<METHOD_LOOKUP_REQUEST*>(request));
      return 0;
    case DYNC_HOST_CLASS:
      find_class_for_host(reinterpret_cast<PCB*>(first), reinterpret_cast<HOST_CLASS_REQUEST*>(request));
      return 0;
    case DYNC_PROCESS_END:
      release_classes(reinterpret_cast<PCB*>(first));
      return 0;
    case 8:
    case 12:
      return 0;
    default:
      abnormal_end(QTR1PCBD(), 0, 9999);
  }
}
