#include "platform/com/activation.h"

#include <uuid/uuid.h>

#include <cstring>
#include <mutex>
#include <new>

#include "platform/os/codepages/code_page.h"
#include "platform/os/libraries/dynamic_library.h"
#include "platform/os/settings/registry.h"

namespace platform::com {

// {00000001-0000-0000-C000-000000000046} and {0000010B-0000-0000-C000-000000000046}.
const Guid kClassFactoryId = {{0x01, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const Guid kPersistFileId = {{0x0B, 0x01, 0, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

namespace {

constexpr std::string_view kClassesKey = "SOFTWARE\\Classes\\";

// libuuid keeps identifiers in network order; in memory the first three
// fields are little-endian.
void swap_fields(uint8_t* bytes) {
  std::swap(bytes[0], bytes[3]);
  std::swap(bytes[1], bytes[2]);
  std::swap(bytes[4], bytes[5]);
  std::swap(bytes[6], bytes[7]);
}

// The default value of a key below the classes, as text.
std::optional<std::string> class_setting(const std::string& key) {
  using namespace platform::os;
  RegistryKey opened;
  if (open_key(registry_root(RegistryRoot::kLocalMachine), std::string(kClassesKey) + key, KeyAccess::kRead,
               opened) != RegistryResult::kSuccess) {
    return std::nullopt;
  }
  char buffer[1024];
  uint32_t size = sizeof buffer, type = 0;
  if (query_value(opened, "", &type, buffer, &size) != RegistryResult::kSuccess || size == 0 ||
      (type != kValueString && type != kValueExpandString)) {
    return std::nullopt;
  }
  std::string text(buffer, size);
  while (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

// The class-object entry of a server library, loaded once by its path.
ClassObjectEntry server_entry(const std::string& path, Result* failure) {
  static std::mutex mutex;
  std::lock_guard<std::mutex> hold(mutex);
  platform::os::LibraryHandle library = platform::os::load_library(path);
  if (library == nullptr) {
    *failure = kServerNotFound;
    return nullptr;
  }
  auto entry = reinterpret_cast<ClassObjectEntry>(platform::os::find_symbol(library, kClassObjectEntryName));
  if (entry == nullptr) *failure = kServerFailed;
  return entry;
}

// A file moniker: the path of the file it names.
class FileMoniker final : public Moniker {
 public:
  explicit FileMoniker(std::u16string_view path) : path_(path) {}
  Result query_interface(const Guid& id, Unknown** out) override {
    if (!same_guid(id, kUnknownId)) {
      *out = nullptr;
      return kNoInterface;
    }
    add_ref();
    *out = this;
    return kOk;
  }
  uint32_t add_ref() override { return ++count_; }
  uint32_t release() override {
    uint32_t left = --count_;
    if (left == 0) delete this;
    return left;
  }
  Result bind_to_object(const Guid& id, void** out) override;

 private:
  ~FileMoniker() = default;
  std::u16string path_;
  uint32_t count_ = 1;
};

Result FileMoniker::bind_to_object(const Guid& id, void** out) {
  *out = nullptr;
  size_t dot = path_.rfind(u'.');
  size_t slash = path_.find_last_of(u"/\\");
  if (dot == std::u16string::npos || (slash != std::u16string::npos && dot < slash)) return kCannotOpenFile;
  auto extension = platform::os::utf16_to_ansi(std::u16string_view(path_).substr(dot));
  if (!extension) return kCannotOpenFile;
  std::optional<std::string> prog_id = class_setting(*extension);
  if (!prog_id) return kCannotOpenFile;
  auto wide = platform::os::ansi_to_utf16(*prog_id);
  Guid class_id;
  if (!wide || class_id_from_prog_id(*wide, &class_id) != kOk) return kCannotOpenFile;
  Unknown* object = nullptr;
  Result result = create_instance(class_id, nullptr, kInprocServer, kUnknownId, reinterpret_cast<void**>(&object));
  if (failed(result)) return result;
  PersistFile* file = nullptr;
  result = object->query_interface(kPersistFileId, reinterpret_cast<Unknown**>(&file));
  if (!failed(result)) {
    result = file->load(path_.c_str(), 0);
    file->release();
    if (!failed(result)) result = object->query_interface(id, reinterpret_cast<Unknown**>(out));
  }
  object->release();
  return result;
}

}  // namespace

std::string guid_text(const Guid& id) {
  uint8_t bytes[16];
  std::memcpy(bytes, id.bytes, sizeof bytes);
  swap_fields(bytes);
  char text[37];
  uuid_unparse_upper(bytes, text);
  return "{" + std::string(text) + "}";
}

std::optional<Guid> parse_guid(std::string_view text) {
  if (text.size() != 38 || text.front() != '{' || text.back() != '}') return std::nullopt;
  std::string inner(text.substr(1, 36));
  Guid id;
  if (uuid_parse(inner.c_str(), id.bytes) != 0) return std::nullopt;
  swap_fields(id.bytes);
  return id;
}

Result class_id_from_prog_id(std::u16string_view prog_id, Guid* class_id) {
  auto name = platform::os::utf16_to_ansi(prog_id);
  if (!name || name->empty() || name->find('\\') != std::string::npos) return kInvalidClassString;
  std::optional<std::string> text = class_setting(*name + "\\CLSID");
  std::optional<Guid> id = text ? parse_guid(*text) : std::nullopt;
  if (!id) return kInvalidClassString;
  *class_id = *id;
  return kOk;
}

Result create_instance(const Guid& class_id, Unknown* outer, uint32_t contexts, const Guid& id, void** out) {
  *out = nullptr;
  if ((contexts & kInprocServer) == 0) return kClassNotRegistered;
  std::optional<std::string> path = class_setting("CLSID\\" + guid_text(class_id) + "\\InprocServer32");
  if (!path || path->empty()) return kClassNotRegistered;
  Result failure = kOk;
  ClassObjectEntry entry = server_entry(*path, &failure);
  if (entry == nullptr) return failure;
  ClassFactory* factory = nullptr;
  Result result = entry(&class_id, &kClassFactoryId, reinterpret_cast<void**>(&factory));
  if (failed(result)) return result;
  if (factory == nullptr) return kClassNotAvailable;
  result = factory->create_instance(outer, id, out);
  factory->release();
  return result;
}

Result create_file_moniker(std::u16string_view path, Moniker** out) {
  *out = nullptr;
  if (path.empty()) return kInvalidArgument;
  *out = new (std::nothrow) FileMoniker(path);
  return *out == nullptr ? kOutOfMemory : kOk;
}

Result bind_moniker(Moniker* moniker, uint32_t, const Guid& id, void** out) {
  if (moniker == nullptr) return kInvalidArgument;
  return moniker->bind_to_object(id, out);
}

}  // namespace platform::com
