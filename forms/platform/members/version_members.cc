// Version resources: the version strings built into a deliverable (an ELF
// section, version_strings.h) as the block the callers query. A file named
// without a folder is looked for beside this layer, where the deliverables
// are installed. Locked always.
#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "forms/platform/api_members.h"
#include "forms/platform/call_rule.h"
#include "forms/platform/error_numbers.h"
#include "forms/platform/members/version_strings.h"
#include "platform/os/codepages/code_page.h"

using namespace printplatform;

namespace {

constexpr uint32_t kErrorFileNotFound = 2;
constexpr uint32_t kErrorResourceTypeNotFound = 1813;
constexpr uint16_t kJapanese = 0x0411;
constexpr std::streamsize kLargestFile = std::streamsize{256} << 20;

// The layer's own version strings.
__attribute__((section(".cobplat_version"), used)) const char kLayerVersion[] =
    "FileDescription\0Print platform layer\0"
    "FileVersion\0" "1.0.0.0\0"
    "InternalName\0printplatform\0"
    "OriginalFilename\0libprintplatform.so\0"
    "ProductVersion\0" "1.0.0.0\0";

// A name containing a slash is used as it stands. Otherwise dladdr gives the path of the module
// that holds ExZqModOpen, and its folder is put in front.
std::string located(const char* file) {
  const std::string name = file == nullptr ? "" : file;
  if (name.find('/') != std::string::npos) return name;
  Dl_info info{};
  dladdr(reinterpret_cast<void*>(&ExZqModOpen), &info);
  std::string folder = info.dli_fname == nullptr ? "" : info.dli_fname;
  // Keeps the text up to and including the last slash. With no slash, find_last_of returns npos,
  // adding 1 wraps to 0, and the whole string is erased, which leaves the bare file name.
  folder.erase(folder.find_last_of('/') + 1);
  return folder + name;
}

// The file's version block; nothing with the call error set.
std::optional<std::string> block_of(const char* file) {
  std::ifstream in(located(file), std::ios::binary);
  if (!in) {
    set_call_error(kErrorFileNotFound);
    return std::nullopt;
  }
  in.seekg(0, std::ios::end);
  // tellg gives -1 on failure, which the size check below turns into an empty read. Larger files
  // are read only up to the limit of 268435456 bytes.
  const std::streamsize size = std::min<std::streamsize>(in.tellg(), kLargestFile);
  in.seekg(0);
  std::string bytes(static_cast<size_t>(size < 0 ? 0 : size), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Drops the zero padding if the read delivered fewer bytes than asked for, so the section search
  // sees only real file content.
  bytes.resize(static_cast<size_t>(in.gcount()));
  const auto section = version_section(bytes);
  if (!section) {
    set_call_error(kErrorResourceTypeNotFound);
    return std::nullopt;
  }
  const auto code_page = static_cast<uint16_t>(platform::os::ansi_code_page());
  VersionStrings strings = version_strings(*section);
  // Only the values are converted; names stay as they are in the section. The same code page is
  // written into the block, where version_value uses it to form the string path.
  for (auto& [name, value] : strings) value = platform::os::utf8_to_ansi_with_default(value, '?');
  return version_block(strings, kJapanese, code_page);
}

}  // namespace

// Builds the whole block just to learn its size. ExApi_GetFileVersionInfo reads the file again, so
// the size holds as long as the file and the ANSI code page do not change in between.
PRINTPLATFORM_API uint32_t ExApi_GetFileVersionInfoSize(const char* file, uint32_t* handle, uint32_t* error) {
  return wrapped_call(always("ExApi_GetFileVersionInfoSize", FailureTest::kZero), error, [&]() -> uint32_t {
    if (handle != nullptr) *handle = 0;
    const auto block = block_of(file);
    return block ? static_cast<uint32_t>(block->size()) : 0;
  });
}

PRINTPLATFORM_API int32_t ExApi_GetFileVersionInfo(const char* file, uint32_t, uint32_t size, void* data,
                                                   uint32_t* error) {
  return wrapped_call(always("ExApi_GetFileVersionInfo", FailureTest::kNotTrue), error, [&]() -> int32_t {
    if (data == nullptr) {
      set_call_error(kErrorInvalidParameter);
      return 0;
    }
    const auto block = block_of(file);
    if (!block) return 0;
    // A short buffer is refused outright and nothing is copied; a larger one is accepted, and its
    // bytes past the block are left alone.
    if (size < block->size()) {
      set_call_error(kErrorInsufficientBuffer);
      return 0;
    }
    memcpy(data, block->data(), block->size());
    return 1;
  });
}

// The pointer returned in `value` points into the caller's own block. It must not be freed, and it
// is valid only as long as that block is.
PRINTPLATFORM_API int32_t ExApi_VerQueryValue(const void* block, const char* path, void** value, uint32_t* length,
                                              uint32_t* error) {
  return wrapped_call(always("ExApi_VerQueryValue"), error, [&]() -> int32_t {
    const auto found = path == nullptr ? std::nullopt : version_value(block, path);
    if (!found) {
      set_call_error(kErrorResourceTypeNotFound);
      return 0;
    }
    // Both outputs are optional and are left unchanged when the path is not found.
    if (value != nullptr) *value = const_cast<void*>(found->first);
    if (length != nullptr) *length = found->second;
    return 1;
  });
}
