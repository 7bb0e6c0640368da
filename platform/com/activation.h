// Making objects by class: the classes a registrar entered in the settings
// store (below "SOFTWARE\Classes" of the local machine: "<ProgID>\CLSID"
// holds the class identifier, "CLSID\{...}\InprocServer32" the path of the
// in-process server's library, ".<ext>" the ProgID of the class that opens
// files of that extension). A server library is loaded by its path and asked
// for the class's factory through its exported `DllGetClassObject`; it stays
// loaded for the life of the process. Servers in processes of their own are
// not supported: asked for alone, they are not registered.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/com/com_objects.h"

namespace platform::com {

// Where a class may be served.
enum ClassContext : uint32_t {
  kInprocServer = 0x1,
  kLocalServer = 0x4,
};

// Makes the objects of one class.
class ClassFactory : public Unknown {
 public:
  virtual Result create_instance(Unknown* outer, const Guid& id, void** out) = 0;
  virtual Result lock_server(bool lock) = 0;

 protected:
  ~ClassFactory() = default;
};

// An object that loads itself from a file.
class PersistFile : public Unknown {
 public:
  virtual Result load(const char16_t* path, uint32_t mode) = 0;

 protected:
  ~PersistFile() = default;
};

// A name of an object that can be bound to the object.
class Moniker : public Unknown {
 public:
  virtual Result bind_to_object(const Guid& id, void** out) = 0;

 protected:
  ~Moniker() = default;
};

extern const Guid kClassFactoryId;
extern const Guid kPersistFileId;

// The entry a server library exports.
using ClassObjectEntry = Result (*)(const Guid* class_id, const Guid* id, void** out);
inline constexpr const char* kClassObjectEntryName = "DllGetClassObject";

// A class identifier in the registry's form, "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
// (upper case), and back (either case; nothing for any other text).
std::string guid_text(const Guid& id);
std::optional<Guid> parse_guid(std::string_view text);

// The class registered for a ProgID: kOk, kInvalidClassString when none is.
Result class_id_from_prog_id(std::u16string_view prog_id, Guid* class_id);

// A new object of the class, asked for its interface `id`. kClassNotRegistered
// when the class has no server for the contexts, kServerNotFound when its
// library cannot be loaded, kServerFailed when it exports no entry, or what
// the server answers.
Result create_instance(const Guid& class_id, Unknown* outer, uint32_t contexts, const Guid& id, void** out);

// A moniker of a file; binding it makes an object of the class registered
// for the file's extension and loads the file through its PersistFile.
Result create_file_moniker(std::u16string_view path, Moniker** out);
Result bind_moniker(Moniker* moniker, uint32_t options, const Guid& id, void** out);

}  // namespace platform::com
