// What a COBOL class library that is an in-process COM server forwards its
// COM exports to (DllGetClassObject, DllRegisterServer,
// DllUnregisterServer, DllCanUnloadNow), and the registration of its
// classes with the runtime when it starts (QTR9REGC). A library's "module
// handle" is any address inside it: its path comes from dladdr.
#include <atomic>
#include <string>

#include "objects/comserver/class_list.h"
#include "objects/comserver/server_objects.h"
#include "objects/comserver/typelib_cache.h"
#include "objects/units/program_unit.h"
#include "platform/com/registrar.h"
#include "platform/com/variant.h"
#include "platform/com/server_resources.h"
#include "platform/com/typelib_registration.h"
#include "platform/os/codepages/code_page.h"
#include "runtime/core/exported_entries.h"
#include "runtime/core/option_service.h"
#include "runtime/core/service_records.h"

namespace comserver {
namespace {

namespace com = platform::com;
using com::Guid;
using com::Result;

constexpr int32_t kFactoryForLibrary = 20;
constexpr size_t kMaxPath = 1024;
constexpr size_t kMaxClassNameBytes = 480;

// The block of QTR9CBDF's request 0.
struct CLASS_OBJECT_REQUEST {
  const Guid* class_id;
  const Guid* id;
  void** out;
  Result result;
  uint8_t unused;
};

// The function-local static is built on the first call and then shared by every later request for
// a class object.
object_units::ProgramUnit& class_object_program() {
  static object_units::ProgramUnit unit("QTR9CBDF");
  return unit;
}

// The pool request reads a cell holding an Unknown pointer, so the record is converted before its
// address is passed. This only gives the storage back: references held in the fields must be
// dropped first.
void free_class_object(PCB* pcb, ClassObject* record) {
  com::Unknown* cell = record;
  QTR9MVTB(pcb, MVTB_FREE_RECORD, &cell);
}

// The class object's COBOL side: the class's factory object, found by the
// coclass's name. 0, or -1 storage shortage, -2 other failures of the
// object service, -3 no such class, -4 the class is not described.
int32_t attach_class(PCB* pcb, ClassObject* record, const Guid& class_id) {
  com::TypeLib* library = nullptr;
  if (find_type_library(pcb, class_id, &library) != 0) return -4;
  com::TypeInfo* coclass = nullptr;
  Result result = library->type_info_of_guid(class_id, &coclass);
  // From here the coclass stands on its own reference, so the library can go whether or not the
  // lookup succeeded.
  library->release();
  char16_t* wide = nullptr;
  if (!com::failed(result)) {
    result = coclass->documentation(-1, &wide);
    // Only this branch has a coclass to release; when the lookup by identifier itself failed there
    // is none.
    if (com::failed(result)) coclass->release();
  }
  if (com::failed(result)) return result == com::kOutOfMemory ? -1 : -4;
  std::u16string_view wide_name(wide, com::bstr_length(wide));
  std::optional<std::string> name = platform::os::utf16_to_ansi(wide_name);
  // The view above points into this string, so it may be freed only after the conversion.
  com::bstr_free(wide);
  int32_t outcome = -3;
  // A name that has no ANSI form, is empty or is longer than 480 bytes is never looked up and
  // leaves the outcome at -3.
  if (name && !name->empty() && name->size() <= kMaxClassNameBytes) {
    uint32_t error = 0;
    HOST_CLASS_REQUEST lookup{static_cast<uint32_t>(name->size()), name->data(), nullptr, &error};
    pcb->vector.QTR1DYNC(reinterpret_cast<intptr_t>(pcb), DYNC_HOST_CLASS, reinterpret_cast<intptr_t>(&lookup), 0, 0,
                         0, 0, 0);
    // The answer is read from the block, not from the return value: factory stays null when no
    // class of that name is found.
    if (lookup.factory != nullptr) {
      CLASS_BLOCK* fai = reinterpret_cast<ClassFactoryEntry>(lookup.factory)();
      // The second word is the address of the record's own object field, so the factory object's
      // reference lands directly in the record.
      void* words[2] = {fai, &record->fields.object};
      intptr_t made = pcb->vector.QTR1IOBJ(reinterpret_cast<intptr_t>(pcb), kFactoryForLibrary,
                                           reinterpret_cast<intptr_t>(words), 0, 0, 0, 0, 0);
      outcome = made == 0 ? 0 : made == -1 ? -1 : -2;
    }
  }
  // The record has not taken the coclass yet, so on failure it is released here and the caller
  // need only free the record.
  if (outcome != 0) {
    coclass->release();
    return outcome;
  }
  // The reference on the coclass passes to the record, whose last release gives it back.
  record->fields.type_info = coclass;
  return 0;
}

int32_t class_object_routine(PCB* pcb, int32_t request, CLASS_OBJECT_REQUEST& block) {
  // Request 0 is the only one served; any other number goes to QTR1ABND before the block is
  // touched.
  if (request != 0) pcb->vector.QTR1ABND(pcb, 0, 9999);
  block.result = com::kOk;
  com::Unknown* made = nullptr;
  int32_t outcome = QTR9MVTB(pcb, MVTB_NEW_CLASS_OBJECT, &made) == 0 ? 0 : -1;
  auto* record = static_cast<ClassObject*>(made);
  if (outcome == 0) {
    outcome = attach_class(pcb, record, *block.class_id);
    if (outcome != 0) free_class_object(pcb, record);
  }
  if (outcome != 0) {
    // Outcomes -2 and -3 both become kUnexpected: a class that the type library describes but
    // whose factory is not found is not reported as kClassNotAvailable.
    block.result = outcome == -4 ? com::kClassNotAvailable : outcome == -1 ? com::kOutOfMemory : com::kUnexpected;
    return -1;
  }
  // The new record has a count of 0, and a successful query raises it to 1, the client's
  // reference. Interfaces other than IUnknown and the class factory fail here.
  Result result = record->query_interface(*block.id, reinterpret_cast<com::Unknown**>(block.out));
  if (com::failed(result)) {
    // The reference the record held on the factory object goes with it.
    if (record->fields.type_info != nullptr) record->fields.type_info->release();
    record->fields.type_info = nullptr;
    std::atomic_ref<int32_t>(record->fields.object.header->count).fetch_sub(1);
    // ClassObject::release cannot do this cleanup: with the count still at 0 it would wrap to a
    // nonzero value and return without freeing. The references are therefore dropped by hand
    // first.
    free_class_object(pcb, record);
    block.result = result;
    return -1;
  }
  return 0;
}

// A path of more than 1024 bytes becomes an empty string, which the callers treat as a failure
// just like a path that was not found.
std::string library_path(const void* module) {
  std::string path = com::module_path(module);
  return path.size() > kMaxPath ? std::string() : path;
}

// The help folder: the path up to its last separator, which stays.
std::string help_folder(const std::string& path) {
  size_t cut = path.find_last_of("/:\\");
  // For example "/opt/app/lib.so" gives "/opt/app/", and "lib.so" gives an empty string.
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

bool record_class_library(PCB* pcb, std::string_view name, const std::string& path) {
  auto wide_name = platform::os::utf8_to_utf16(name);
  auto wide_path = platform::os::utf8_to_utf16(path);
  if (!wide_name || !wide_path) return false;
  // Lengths are passed in bytes, two for each UTF-16 unit: a name of 7 units is passed as 14.
  return pcb->vector.QTR1AENW(pcb, OPTION_ADD_CLASS, wide_name->c_str(), wide_path->data(),
                              static_cast<int32_t>(wide_name->size() * 2), static_cast<int32_t>(wide_path->size() * 2),
                              0, 0) == 0;
}

}  // namespace
}  // namespace comserver

using namespace comserver;
namespace com = platform::com;

extern "C" __attribute__((visibility("default"))) int32_t QTR9CBDF(int32_t* result, int32_t request,
                                                                  void* block) {
  PCB* pcb = QTR1PCBD();
  *result = static_cast<int32_t>(object_units::run_program(class_object_program(), [&](object_units::UnitContext&) {
    // Going through uint32_t keeps -1 as 0xFFFFFFFF without sign extension; the outer cast turns
    // it back into -1.
    return static_cast<uint64_t>(static_cast<uint32_t>(
        class_object_routine(pcb, request, *static_cast<CLASS_OBJECT_REQUEST*>(block))));
  }));
  return *result;
}

extern "C" __attribute__((visibility("default"))) com::Result QTR9GTCL(const com::Guid* class_id, const com::Guid* id,
                                                                      void** out) {
  if (out == nullptr) return com::kInvalidArgument;
  *out = nullptr;
  // The block carries the client's own out pointer, so the routine stores the class object there
  // directly, and a failure leaves the null set above.
  CLASS_OBJECT_REQUEST block{class_id, id, out, com::kOk, 0};
  int32_t code = 0;
  return QTR9CBDF(&code, 0, &block) != 0 ? block.result : com::kOk;
}

extern "C" __attribute__((visibility("default"))) com::Result QTR9RGSV(const void* module) {
  std::string path = library_path(module);
  com::Registrar registrar;
  // The replacement has to be in place before the REGISTRY resource is processed, because the
  // registrar uses it while doing so.
  registrar.add_replacement("Module", path);
  if (path.empty() || com::failed(registrar.register_resource(path, 1, "REGISTRY"))) return com::kSelfRegisterClass;
  com::TypeLib* library = nullptr;
  com::Result result = com::load_type_library(path, &library);
  if (!com::failed(result)) result = com::register_type_library(library, path, help_folder(path));
  if (library != nullptr) library->release();
  if (com::failed(result)) {
    // Registration is all or nothing: when the type library cannot be loaded or registered, the
    // class entries written above are taken out again.
    registrar.unregister_resource(path, 1, "REGISTRY");
    return com::kSelfRegisterTypeLib;
  }
  return com::kOk;
}

extern "C" __attribute__((visibility("default"))) com::Result QTR9URGS(const void* module) {
  std::string path = library_path(module);
  com::Registrar registrar;
  registrar.add_replacement("Module", path);
  com::Result result = com::kOk;
  // A failure here does not end the routine: the type library is still unregistered, and this
  // first error is the one reported.
  if (path.empty() || com::failed(registrar.unregister_resource(path, 1, "REGISTRY"))) result = com::kSelfRegisterClass;
  com::TypeLib* library = nullptr;
  com::LibraryAttributes attributes{};
  // The library's identifier and version are read from the file itself, so it must load before its
  // registration can be removed.
  bool undone = !com::failed(com::load_type_library(path, &library)) && com::library_attributes(library, &attributes) &&
                !com::failed(com::unregister_type_library(attributes.id, attributes.major, attributes.minor, 0, 0));
  if (library != nullptr) library->release();
  if (!undone && result == com::kOk) result = com::kSelfRegisterTypeLib;
  return result;
}

// As the answer of DllCanUnloadNow, 1 is S_FALSE: the library asks to stay loaded, whatever
// objects are alive.
extern "C" __attribute__((visibility("default"))) com::Result QTR9UNLD() { return 1; }

extern "C" __attribute__((visibility("default"))) int32_t QTR9REGC(const void* module) {
  PCB* pcb = QTR1PCBD();
  std::string path = library_path(module);
  com::TypeLib* library = nullptr;
  if (path.empty() || com::failed(com::load_type_library(path, &library))) return 0;
  std::span<const uint8_t> list = com::find_typed_resource(path, "DEFCLASSLIST", 1);
  // The walk stops at the first entry that is damaged or cannot be registered. Entries before it
  // stay registered although the function then returns 0. The callback uses the library, so it is
  // released only after the walk.
  bool every = walk_class_list(list.data(), list.size(), [&](std::string_view name, const com::Guid& id) {
    return register_type_library(pcb, id, library) == 0 && record_class_library(pcb, name, path);
  });
  library->release();
  return every ? 1 : 0;
}
