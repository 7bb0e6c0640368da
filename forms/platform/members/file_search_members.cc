// File searches and temporary file names on the platform's files: the
// entries of a folder matching a pattern one at a time (platform/os's file
// search, names in their order), with attributes, times and sizes; and
// names of temporary files, made where the caller asks. Locked always.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "forms/platform/api_members.h"
#include "forms/platform/call_rule.h"
#include "forms/platform/error_numbers.h"
#include "forms/platform/kernel_objects.h"
#include "platform/os/errors/windows_error.h"
#include "platform/os/files/file_search.h"

using namespace printplatform;

namespace {

constexpr uint32_t kErrorFileNotFound = 2;
constexpr uint32_t kErrorPathNotFound = 3;
constexpr uint32_t kErrorNoMoreFiles = 18;
constexpr uint32_t kErrorFileExists = 80;
constexpr uint32_t kAttributeDirectory = 0x10;
constexpr uint32_t kAttributeNormal = 0x80;
constexpr size_t kMaxPath = 260;
// A failed first search gives this value, not null, so callers must compare against it.
void* const kInvalidHandleValue = reinterpret_cast<void*>(intptr_t{-1});
// From 1601-01-01 to 1970-01-01, in 100-nanosecond steps.
constexpr uint64_t kEpochDifference = 116444736000000000ull;

// A 64-bit count of 100-nanosecond steps since 1601, split into halves with the low one first.
struct FileTime {
  uint32_t low;
  uint32_t high;
};

// The caller's untyped buffer is written through this layout, so the order and sizes of the fields
// must stay as they are.
struct FindData {           // WIN32_FIND_DATAA
  uint32_t attributes;
  FileTime created;
  FileTime accessed;
  FileTime written;
  uint32_t size_high;
  uint32_t size_low;
  uint32_t reserved0;
  uint32_t reserved1;
  char file_name[kMaxPath];
  char alternate_name[14];
};

// `folder` must stay declared before `entries`: members are built in that order, and `entries` is
// built from the folder already moved into place.
struct Search final : KernelObject {
  std::string folder;
  platform::os::FileSearch entries;
  Search(std::string in, std::string_view pattern) : folder(std::move(in)), entries(folder, pattern) {}
};

FileTime file_time(const timespec& at) {
  // 1970-01-01 gives 116444736000000000, stored as high 0x019DB1DE and low 0xD53E8000. A negative
  // tv_sec wraps in unsigned arithmetic and the added difference brings it back, so times between
  // 1601 and 1970 also come out right.
  const uint64_t ticks = static_cast<uint64_t>(at.tv_sec) * 10000000ull + static_cast<uint64_t>(at.tv_nsec) / 100 +
                         kEpochDifference;
  return {static_cast<uint32_t>(ticks), static_cast<uint32_t>(ticks >> 32)};
}

// The next entry into `data`: 0, or the error that ends the search.
uint32_t next_entry(Search& search, FindData& data) {
  platform::os::FoundEntry entry;
  switch (search.entries.next(entry)) {
    case platform::os::SearchStep::kNoMoreFiles: return kErrorNoMoreFiles;
    case platform::os::SearchStep::kFailed: return kErrorPathNotFound;
    case platform::os::SearchStep::kFound: break;
  }
  // Cleared only once an entry is found, so a search that ends leaves the caller's record
  // untouched. The zeros also supply the terminator that the strncpy below may not write.
  data = FindData{};
  struct stat info{};
  const std::string path = (search.folder.empty() ? std::string() : search.folder + "/") + entry.name;
  // lstat describes a link itself, so a link to a folder counts as a normal file. An entry that
  // can't be examined, for instance because it was just removed, is still reported, with zero
  // times and size.
  if (lstat(path.c_str(), &info) == 0) {
    data.attributes = S_ISDIR(info.st_mode) ? kAttributeDirectory : kAttributeNormal;
    data.created = file_time(info.st_ctim);
    data.accessed = file_time(info.st_atim);
    data.written = file_time(info.st_mtim);
    // A file of 5368709120 bytes gives high 1 and low 1073741824.
    data.size_high = static_cast<uint32_t>(static_cast<uint64_t>(info.st_size) >> 32);
    data.size_low = static_cast<uint32_t>(info.st_size);
  } else {
    data.attributes = kAttributeNormal;
  }
  strncpy(data.file_name, entry.name.c_str(), kMaxPath - 1);
  return 0;
}

// A pattern's folder (before its last "/" or "\") and the names to match.
void split_pattern(const std::string& pattern, std::string& folder, std::string& names) {
  const size_t cut = pattern.find_last_of("/\\");
  folder = cut == std::string::npos ? std::string() : pattern.substr(0, cut == 0 ? 1 : cut);
  names = cut == std::string::npos ? pattern : pattern.substr(cut + 1);
}

}  // namespace

// Error 2 when nothing matches, 3 when the folder cannot be read.
PRINTPLATFORM_API void* ExApi_FindFirstFile(const char* pattern, void* found, uint32_t* error) {
  return wrapped_call(always("ExApi_FindFirstFile"), error, [&]() -> void* {
    if (pattern == nullptr || found == nullptr) {
      set_call_error(kErrorInvalidParameter);
      return kInvalidHandleValue;
    }
    std::string folder;
    std::string names;
    split_pattern(pattern, folder, names);
    auto search = std::make_unique<Search>(folder, names);
    const uint32_t failure = next_entry(*search, *static_cast<FindData*>(found));
    if (failure != 0) {
      // Running out of entries on the first step means that nothing matched, which has its own
      // error here; later steps report 18 instead.
      set_call_error(failure == kErrorNoMoreFiles ? kErrorFileNotFound : failure);
      return kInvalidHandleValue;
    }
    // Until this point the unique_ptr frees the search on every failure; from here the handle
    // stands for it, until ExApi_FindClose.
    return keep_kernel_object(search.release());
  });
}

PRINTPLATFORM_API int32_t ExApi_FindNextFile(void* search, void* found, uint32_t* error) {
  return wrapped_call(always("ExApi_FindNextFile"), error, [&]() -> int32_t {
    auto* object = kernel_object_of<Search>(search);
    if (object == nullptr) return 0;
    if (found == nullptr) {
      set_call_error(kErrorInvalidParameter);
      return 0;
    }
    const uint32_t failure = next_entry(*object, *static_cast<FindData*>(found));
    // The normal end of a search also returns 0, so only the error tells it from a real failure.
    if (failure != 0) set_call_error(failure);
    return failure == 0 ? 1 : 0;
  });
}

PRINTPLATFORM_API int32_t ExApi_FindClose(void* search, uint32_t* error) {
  return wrapped_call(always("ExApi_FindClose"), error, [&]() -> int32_t {
    // The handle must resolve to a search before it is closed, so this call does not close one
    // that doesn't.
    return kernel_object_of<Search>(search) != nullptr && close_kernel_handle(search) ? 1 : 0;
  });
}

// "<folder>/<first 3 of prefix><hex>.TMP". With `unique` 0 a number is
// chosen and the file made (empty) so that no one else takes the name; any
// other `unique` only forms the name. The result is the number, 0 on failure.
PRINTPLATFORM_API uint32_t ExApi_GetTempFileName(const char* folder, const char* prefix, uint32_t unique, char* name,
                                                 uint32_t* error) {
  return wrapped_call(always("ExApi_GetTempFileName"), error, [&]() -> uint32_t {
    if (folder == nullptr || name == nullptr) {
      set_call_error(kErrorInvalidParameter);
      return 0;
    }
    std::string base(folder);
    if (!base.empty() && base.back() != '/' && base.back() != '\\') base += '/';
    base += std::string(prefix == nullptr ? "" : prefix).substr(0, 3);
    auto form = [&](uint32_t number) {
      char digits[16];
      // Only the low 16 bits are used: folder "/tmp", prefix "report" and number 0x1A2B give
      // "/tmp/rep1A2B.TMP".
      snprintf(digits, sizeof digits, "%X.TMP", number & 0xFFFF);
      return base + digits;
    };
    if (unique != 0) {
      const std::string formed = form(unique);
      // The name may have at most 259 characters, since its terminating null must fit in 260 bytes
      // too; `name` must have room for that many.
      if (formed.size() >= kMaxPath) {
        set_call_error(kErrorInvalidParameter);
        return 0;
      }
      memcpy(name, formed.c_str(), formed.size() + 1);
      return unique & 0xFFFF;
    }
    const uint32_t start = static_cast<uint32_t>(getpid() ^ time(nullptr)) & 0xFFFF;
    for (uint32_t step = 0; step < 0x10000; ++step) {
      // Numbers run from 1 to 65535 and wrap, skipping 0 because that result means failure. A
      // start of 65534 tries 65535 first, then 1.
      const uint32_t number = (start + step) % 0xFFFF + 1;
      const std::string formed = form(number);
      if (formed.size() >= kMaxPath) {
        set_call_error(kErrorInvalidParameter);
        return 0;
      }
      // O_EXCL makes the existence check and the creation one step, so two processes can't both
      // take a name. Mode 0600 gives access to the owner alone.
      const int made = open(formed.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (made >= 0) {
        // Only the descriptor is closed; the empty file stays behind to hold the name, and
        // removing it is left to the caller.
        close(made);
        memcpy(name, formed.c_str(), formed.size() + 1);
        return number;
      }
      // Only a name already in use is worth another number. Any other error, such as a missing
      // folder, would meet each further attempt as well, so it ends the loop at once.
      if (errno != EEXIST) {
        set_call_error(errno == ENOENT || errno == ENOTDIR ? kErrorPathNotFound
                                                           : platform::os::windows_error_from_errno(errno));
        return 0;
      }
    }
    // Reached only after each of the 65535 numbers was found taken.
    set_call_error(kErrorFileExists);
    return 0;
  });
}
