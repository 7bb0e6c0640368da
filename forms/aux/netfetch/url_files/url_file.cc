// The URL file entries: a URL opened like a file is fetched whole with a
// temporary fetcher and kept in a memory file that reads, seeks and the size
// work on; a search proves that a URL exists or asks a CGI relay for a path.
#include <cstring>
#include <new>
#include <string>

#include "forms/aux/netfetch/fetcher/data_area.h"
#include "forms/aux/netfetch/url_files/memory_file.h"
#include "forms/aux/netfetch/netfetch.h"
#include "platform/os/memory/large_block.h"
#include "platform/os/errors/system_error.h"
#include "platform/os/errors/windows_error.h"

namespace netfetch {

namespace {

constexpr uint32_t kGenericWrite = 0x40000000;
constexpr uint32_t kErrorAlreadyExists = 183;
constexpr uint32_t kErrorBufferOverflow = 111;
constexpr uint32_t kNotFoundStatus = 404;
// Returned for a failed seek and for a size asked of a bad handle, so a real position has to stay
// below it.
constexpr uint32_t kFailedPosition = 0xFFFFFFFF;
void* const kInvalidHandle = reinterpret_cast<void*>(static_cast<intptr_t>(-1));

// Callers may pass other values; those open an existing resource as kOpenExisting does and are
// told apart again when the server answers 404.
enum Disposition : uint32_t {
  kCreateNew = 1,
  kCreateAlways = 2,
  kOpenExisting = 3,
  kOpenAlways = 4,
  kTruncateExisting = 5,
};

// A null pointer counts as an empty string, so the constructor below can copy optional parameters
// without testing each one.
std::string text_of(const char* text) { return text == nullptr ? "" : text; }

// The object behind a handle: the memory file and copies of what the open
// was given.
struct UrlFile {
  std::string user;
  std::string password;
  std::string relay;
  std::string proxy;
  std::string bypass;
  std::string url;
  platform::ui::WindowHandle owner = nullptr;
  uint8_t post = 0;
  uint8_t reload = 0;
  uint8_t access_byte = 0;
  uint32_t access = 0;
  uint32_t share = 0;
  uint32_t disposition = 0;
  uint32_t attributes = 0;
  MemoryFile file;

  // Strings are copied, so the caller's name and parameters need not outlive the open. Without
  // parameters the other fields keep their defaults.
  explicit UrlFile(const char* name, const VuxUrlParams* params) : url(text_of(name)) {
    if (params == nullptr) return;
    user = text_of(params->m_pszUser);
    password = text_of(params->m_pszPassword);
    relay = text_of(params->m_pszCgiBase);
    proxy = text_of(params->m_pszProxy);
    bypass = text_of(params->m_pszProxyBypass);
    owner = params->m_hWnd;
    post = params->m_bPost;
    reload = params->m_bReload;
    access_byte = params->m_bAccess;
  }
};

// A result of 0 or more is success. With -1 the callers go by the status, with -2 by the error;
// other negative results are reported as error 0.
struct Fetched {
  int32_t result;
  uint32_t status;
  uint32_t error;
  unsigned char* data;  // a large block, owned by the receiver
  size_t length;
};

// The temporary fetcher: proxy, flags and relay from the file object.
Fetched fetch(const UrlFile& file, const char* relay_program, int32_t more_flags) {
  CQWInet* inet = new (std::nothrow) CQWInet(file.owner);
  if (inet == nullptr) return {-2, 0, platform::os::kErrorNotEnoughMemory, nullptr, 0};
  inet->SetProxyname(file.access_byte, file.proxy.c_str(), file.bypass.c_str());
  int32_t flags = more_flags;
  // Just the lowest bit of the post and reload bytes counts, so a value of 2 sets no flag.
  if (file.post & 1) flags |= QWF_POST;
  if (file.reload & 1) flags |= QWF_RELOAD;
  // The program name is appended with no separator, so the base must already end in '/' or '?'. An
  // empty base stays empty and is passed on as null, which means a direct fetch.
  std::string relay = file.relay.empty() ? "" : file.relay + relay_program;
  Fetched fetched{};
  fetched.result = inet->Session(file.url.c_str(), relay.empty() ? nullptr : relay.c_str(), flags,
                                 file.user.c_str(), file.password.c_str(), nullptr);
  // Status, error and data are taken out before the fetcher is deleted; from then on the receiver
  // has to attach or free the data.
  fetched.status = inet->GetStatusCode();
  fetched.error = inet->GetLastError();
  fetched.data = DataArea::take(*inet, fetched.length);
  delete inet;
  return fetched;
}

void write_status(VuxUrlParams* params, uint32_t status) {
  if (params != nullptr) params->m_dwStatus = status;
}

// An empty memory file for a resource the server does not have.
bool attach_empty(UrlFile& file) {
  // A zero-length allocation still gives the file a block of its own, so null here means that
  // memory ran out.
  auto* block = static_cast<unsigned char*>(platform::os::large_block_allocate(0));
  if (block == nullptr) return false;
  file.file.attach(block, 0, 0);
  return true;
}

void* fail_open(UrlFile* file, uint32_t error) {
  // The file goes first, so that nothing done while freeing its block can overwrite the error the
  // caller is to see.
  delete file;
  platform::os::set_last_error(error);
  return kInvalidHandle;
}

UrlFile* file_of(void* handle) { return static_cast<UrlFile*>(handle); }

// A handle that no open gave out (null or the failure value).
bool bad_handle(void* handle) {
  // Recognises just these two values. Another pointer is cast to UrlFile as it is, so a handle
  // must not be used after its close.
  if (handle != nullptr && handle != kInvalidHandle) return false;
  platform::os::set_last_error(platform::os::kErrorInvalidHandle);
  return true;
}

}  // namespace

}  // namespace netfetch

using namespace netfetch;

extern "C" {

// Fetches the whole resource first and applies the disposition to the outcome afterwards. On
// success the file object itself is the handle and belongs to the caller until VuxUrlCloseHandle.
// The status in the parameters is written when the server's answer was a refusal, not after a
// successful fetch.
void* VuxUrlCreateFile(const char* name, uint32_t desiredAccess, uint32_t shareMode, void*,
                       uint32_t creationDisposition, uint32_t flagsAndAttributes, void*, VuxUrlParams* params) {
  auto* file = new (std::nothrow) UrlFile(name, params);
  if (file == nullptr) {
    platform::os::set_last_error(platform::os::kErrorNotEnoughMemory);
    return nullptr;
  }
  file->access = desiredAccess;
  file->share = shareMode;
  file->disposition = creationDisposition;
  file->attributes = flagsAndAttributes;
  Fetched fetched = fetch(*file, "VuxGetFile", 0);
  uint32_t last_error = 0;
  if (fetched.result >= 0) {
    // Opened for writing, the file starts empty: the fetched bytes stay in
    // its block but are not part of it.
    bool writable = (desiredAccess & kGenericWrite) != 0;
    size_t length = writable ? 0 : fetched.length;
    // A successful fetch may bring no data area; the file then gets an empty block.
    if (fetched.data == nullptr && !attach_empty(*file)) return fail_open(file, platform::os::kErrorNotEnoughMemory);
    // With 5000 bytes fetched, a file opened for writing has capacity 5000 and length 0. The file
    // owns the block from here, so the fail_open calls below release it too.
    if (fetched.data != nullptr) file->file.attach(fetched.data, fetched.length, length);
    switch (creationDisposition) {
      case kCreateNew:
        // The resource exists, which is what this disposition rules out; the fetched bytes are
        // freed with the file.
        return fail_open(file, kErrorAlreadyExists);
      case kCreateAlways:
        // Releases the fetched block before the empty one is allocated, so the two are not held at
        // once.
        file->file.attach(nullptr, 0, 0);
        if (!attach_empty(*file)) return fail_open(file, platform::os::kErrorNotEnoughMemory);
        // The open succeeds and still reports that something was there, so a caller has to judge
        // by the handle and not by the last error.
        last_error = kErrorAlreadyExists;
        break;
      case kOpenAlways:
        last_error = kErrorAlreadyExists;
        break;
      case kTruncateExisting:
        file->file.attach(nullptr, 0, 0);
        if (!attach_empty(*file)) return fail_open(file, platform::os::kErrorNotEnoughMemory);
        break;
      default:
        break;
    }
  } else if (fetched.result == -1) {
    // The data was not attached to the file, so deleting the file would not release it.
    platform::os::large_block_free(fetched.data);
    if (fetched.status != kNotFoundStatus) {
      write_status(params, fetched.status);
      return fail_open(file, platform::os::kErrorFileNotFound);
    }
    // These two need an existing resource; the remaining dispositions turn a 404 into an empty
    // file.
    if (creationDisposition == kOpenExisting || creationDisposition == kTruncateExisting) {
      write_status(params, kNotFoundStatus);
      return fail_open(file, platform::os::kErrorFileNotFound);
    }
    // Dispositions 3 and 5 have returned already, so this is true for 1, 2 and 4, which get status
    // 0 and error 0. A value such as 9 also gets a handle, but with status 404 and the
    // file-not-found error.
    bool listed = creationDisposition >= kCreateNew && creationDisposition <= kTruncateExisting;
    if (!attach_empty(*file)) {
      write_status(params, 0);
      return fail_open(file, platform::os::kErrorNotEnoughMemory);
    }
    write_status(params, listed ? 0 : kNotFoundStatus);
    if (!listed) last_error = platform::os::kErrorFileNotFound;
  } else {
    platform::os::large_block_free(fetched.data);
    return fail_open(file, fetched.result == -2 ? fetched.error : 0);
  }
  // Set on success as well, so an error left by an earlier call does not remain.
  platform::os::set_last_error(last_error);
  return file;
}

int32_t VuxUrlReadFile(void* handle, void* buffer, uint32_t toRead, uint32_t* read) {
  if (bad_handle(handle)) return 0;
  size_t done = file_of(handle)->file.read(buffer, toRead);
  // A short read is not a failure: at the end of the file the count is 0 and the result is still
  // 1.
  if (read != nullptr) *read = static_cast<uint32_t>(done);
  return 1;
}

int32_t VuxUrlCloseHandle(void* handle) {
  // Closing the failure value does nothing and succeeds, and so does closing null, since deleting
  // null has no effect.
  if (handle == kInvalidHandle) return 1;
  delete file_of(handle);
  return 1;
}

uint32_t VuxUrlSetFilePointer(void* handle, int32_t distance, int32_t* distanceHigh, uint32_t moveMethod) {
  if (bad_handle(handle)) return kFailedPosition;
  // 0 counts from the beginning and 2 from the end; other values count from the current position.
  MemoryFile::From from = moveMethod == 0   ? MemoryFile::From::kBegin
                          : moveMethod == 2 ? MemoryFile::From::kEnd
                                            : MemoryFile::From::kCurrent;
  std::optional<uint64_t> position = file_of(handle)->file.seek(distance, from);
  // A position of 0xFFFFFFFF or more could not be told from the failure value, so it is refused
  // like one before the beginning.
  if (!position || *position >= kFailedPosition) {
    if (position) file_of(handle)->file.seek(-distance, MemoryFile::From::kCurrent);
    if (distanceHigh != nullptr) *distanceHigh = -1;
    return kFailedPosition;
  }
  return static_cast<uint32_t>(*position);
}

uint32_t VuxUrlGetFileSize(void* handle) {
  if (bad_handle(handle)) return kFailedPosition;
  // This is the file's length, not the block's capacity: 0 after an open for writing, even when
  // bytes were fetched.
  return static_cast<uint32_t>(file_of(handle)->file.length());
}

uint32_t VuxUrlSearchPath(const char* name, uint32_t bufferLength, char* buffer, char** filePart,
                          VuxUrlParams* params) {
  auto* file = new (std::nothrow) UrlFile(name, params);
  if (file == nullptr) {
    platform::os::set_last_error(platform::os::kErrorNotEnoughMemory);
    return 0;
  }
  bool relayed = !file->relay.empty();
  // Without a relay the fetch just has to show that the URL exists, since the answer is the name
  // itself; with one, the reply's bytes are needed.
  Fetched fetched = fetch(*file, "VuxSearchPath", relayed ? 0 : QWF_SIZEONLY);
  // The fetched data does not belong to the file object, so it outlives this.
  delete file;
  if (fetched.result < 0) {
    platform::os::large_block_free(fetched.data);
    if (fetched.result == -1) {
      write_status(params, fetched.status);
      platform::os::set_last_error(platform::os::kErrorFileNotFound);
    } else {
      platform::os::set_last_error(fetched.result == -2 ? fetched.error : 0);
    }
    return 0;
  }
  // The relay's payload is the path it found (backslashes); without a relay
  // the URL itself (slashes).
  std::string found = relayed ? std::string(reinterpret_cast<const char*>(fetched.data), fetched.length)
                              : std::string(name == nullptr ? "" : name);
  // The path has been copied into a string by now; a direct search releases whatever the fetch
  // brought.
  platform::os::large_block_free(fetched.data);
  char separator = relayed ? '\\' : '/';
  auto length = static_cast<uint32_t>(found.size());
  // The terminator needs a byte too: a path of 30 characters fits from 31 bytes on. The length
  // returned here exceeds or equals bufferLength - that is how a caller recognises a shortened
  // result, and filePart is left as it was.
  if (bufferLength < length + 1) {
    // A buffer of no bytes receives nothing, not even a terminator.
    if (bufferLength > 0 && buffer != nullptr) {
      std::memcpy(buffer, found.data(), bufferLength - 1);
      buffer[bufferLength - 1] = '\0';
    }
    platform::os::set_last_error(kErrorBufferOverflow);
    return length;
  }
  std::memcpy(buffer, found.data(), length);
  buffer[length] = '\0';
  size_t last = std::string::npos;
  // Scans forward because a byte's role depends on the one before it: in 0x95 0x5C the second byte
  // equals a backslash but belongs to the character. A search from the end would take it for a
  // separator.
  for (size_t at = 0; at < found.size(); ++at) {
    if (static_cast<unsigned char>(found[at]) >= 0x80) {
      ++at;  // a two-byte character: its second byte is never a separator
    } else if (found[at] == separator) {
      last = at;
    }
  }
  // Points into the caller's buffer, just past the last separator. When the text ends in a
  // separator, that is the terminator, an empty name; without a separator filePart is not written.
  if (last != std::string::npos && filePart != nullptr) *filePart = buffer + last + 1;
  platform::os::set_last_error(0);
  return length;
}
}
