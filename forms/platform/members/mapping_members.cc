// File mappings: a mapping of an open file (grown to the size asked for
// when it may be written) or of memory of its own, and views of it mapped
// at offsets of 64 KiB, as the callers' system places them. A view stays
// valid when its mapping's handle is closed. Mappings are not shared by
// name between processes here: a name is taken as no name. Locked always.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <mutex>

#include "forms/platform/api_members.h"
#include "forms/platform/call_rule.h"
#include "forms/platform/error_numbers.h"
#include "forms/platform/kernel_objects.h"

using namespace printplatform;

namespace {

constexpr uint32_t kPageReadOnly = 0x02;
constexpr uint32_t kPageReadWrite = 0x04;
constexpr uint32_t kPageWriteCopy = 0x08;
constexpr uint32_t kMapCopy = 0x01;
constexpr uint32_t kMapWrite = 0x02;
constexpr uint64_t kAllocationGranularity = 65536;
constexpr uint32_t kErrorFileInvalid = 1006;
constexpr uint32_t kErrorMappedAlignment = 1132;
constexpr uint32_t kErrorInvalidAddress = 487;
constexpr uint32_t kErrorAccessDenied = 5;
void* const kInvalidHandleValue = reinterpret_cast<void*>(intptr_t{-1});

struct Mapping final : KernelObject {
  int descriptor = -1;  // its own: the file may be closed before the mapping
  uint64_t size = 0;
  bool writable = false;
  ~Mapping() override {
    if (descriptor >= 0) close(descriptor);
  }
};

struct Views {
  std::mutex lock;
  std::map<void*, size_t> lengths;
};

Views& views() {
  static auto* made = new Views;  // outlives the static objects of other libraries
  return *made;
}

void* map_file(void* file, uint32_t protect, uint64_t size) {
  const uint32_t kind = protect & 0xFF;
  if (kind != kPageReadOnly && kind != kPageReadWrite && kind != kPageWriteCopy) {
    set_call_error(kErrorInvalidParameter);
    return nullptr;
  }
  auto mapping = std::make_unique<Mapping>();
  mapping->writable = kind == kPageReadWrite;
  if (file == kInvalidHandleValue) {
    // Memory of its own, as the system's paging file gives.
    if (size == 0) {
      set_call_error(kErrorInvalidParameter);
      return nullptr;
    }
    mapping->descriptor = memfd_create("cobrt-mapping", MFD_CLOEXEC);
    if (mapping->descriptor < 0 || ftruncate(mapping->descriptor, static_cast<off_t>(size)) != 0) {
      set_call_error_from_system();
      return nullptr;
    }
    mapping->size = size;
    return keep_kernel_object(mapping.release());
  }
  const int32_t descriptor = file_of(file);
  if (descriptor < 0) return nullptr;
  mapping->descriptor = fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
  struct stat info{};
  if (mapping->descriptor < 0 || fstat(mapping->descriptor, &info) != 0) {
    set_call_error_from_system();
    return nullptr;
  }
  const auto file_size = static_cast<uint64_t>(info.st_size);
  if (size == 0 && file_size == 0) {
    set_call_error(kErrorFileInvalid);
    return nullptr;
  }
  if (size > file_size) {
    if (!mapping->writable) {
      set_call_error(kErrorAccessDenied);
      return nullptr;
    }
    if (ftruncate(mapping->descriptor, static_cast<off_t>(size)) != 0) {
      set_call_error_from_system();
      return nullptr;
    }
  }
  mapping->size = size == 0 ? file_size : size;
  return keep_kernel_object(mapping.release());
}

void* map_view(void* handle, uint32_t access, uint64_t offset, size_t bytes) {
  Mapping* mapping = kernel_object_of<Mapping>(handle);
  if (mapping == nullptr) return nullptr;
  if (offset % kAllocationGranularity != 0) {
    set_call_error(kErrorMappedAlignment);
    return nullptr;
  }
  if (offset > mapping->size || bytes > mapping->size - offset) {
    set_call_error(kErrorAccessDenied);
    return nullptr;
  }
  const size_t length = bytes == 0 ? static_cast<size_t>(mapping->size - offset) : bytes;
  const bool copy = (access & kMapCopy) != 0;
  const bool write = (access & kMapWrite) != 0 || copy;
  if (length == 0 || ((access & kMapWrite) != 0 && !mapping->writable)) {
    set_call_error(length == 0 ? kErrorInvalidParameter : kErrorAccessDenied);
    return nullptr;
  }
  void* view = mmap(nullptr, length, PROT_READ | (write ? PROT_WRITE : 0), copy ? MAP_PRIVATE : MAP_SHARED,
                    mapping->descriptor, static_cast<off_t>(offset));
  if (view == MAP_FAILED) {
    set_call_error_from_system();
    return nullptr;
  }
  std::lock_guard<std::mutex> guard(views().lock);
  views().lengths[view] = length;
  return view;
}

}  // namespace

PRINTPLATFORM_API void* ExApi_CreateFileMapping(void* file, void*, uint32_t protect, uint32_t size_high,
                                                uint32_t size_low, const char*, uint32_t* error) {
  return wrapped_call(always("ExApi_CreateFileMapping", FailureTest::kZero), error, [&] {
    return map_file(file, protect, (static_cast<uint64_t>(size_high) << 32) | size_low);
  });
}

PRINTPLATFORM_API void* ExApi_MapViewOfFile(void* mapping, uint32_t access, uint32_t offset_high,
                                            uint32_t offset_low, size_t bytes, uint32_t* error) {
  return wrapped_call(always("ExApi_MapViewOfFile", FailureTest::kZero), error, [&] {
    return map_view(mapping, access, (static_cast<uint64_t>(offset_high) << 32) | offset_low, bytes);
  });
}

PRINTPLATFORM_API int32_t ExApi_UnmapViewOfFile(const void* address, uint32_t* error) {
  return wrapped_call(unlocked("ExApi_UnmapViewOfFile"), error, [&]() -> int32_t {
    size_t length = 0;
    {
      std::lock_guard<std::mutex> guard(views().lock);
      auto found = views().lengths.find(const_cast<void*>(address));
      if (found == views().lengths.end()) {
        set_call_error(kErrorInvalidAddress);
        return 0;
      }
      length = found->second;
      views().lengths.erase(found);
    }
    munmap(const_cast<void*>(address), length);
    return 1;
  });
}
