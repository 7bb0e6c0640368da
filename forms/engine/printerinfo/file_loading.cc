// A printer information file read whole into one block: found through the
// search of the platform's file services (ZELDDIR, the caller's folders, the
// default order; local names and URLs alike), sized, read in one call and
// closed, then closed by 8 line feeds so that its last line always ends.
#include <cstring>
#include <string>

#include "forms/engine/printerinfo/file_loading.h"
#include "forms/platform/files/file_services.h"

namespace printerinfo {
namespace {

constexpr uint32_t kReadMode = 0, kShareRead = 1, kOpenExisting = 3, kReadOnlyFile = 1;
constexpr uint32_t kFindZeldDirFirst = 1;
constexpr char kFileEyeCatcher[] = "PRTFILE";

// The file's bytes into a new buffer; null with the out-code. The handle
// stays open for the caller to close.
PinfFileBuffer* read_whole(ExZqTbl* context, void* file, int32_t* out_code) {
  uint32_t size = 0, high = 0, error = 0;
  if (ExZqFilUrlGetFileSize(context, file, &size, &high, &error) != 0) {
    *out_code = pinf_file_error(error);
    return nullptr;
  }
  // The block is the size plus 63 bytes in a 32-bit size: a larger file
  // cannot be held whole.
  if (high != 0 || size > UINT32_MAX - kFileBufferSlack) {
    *out_code = kOutFileError;
    return nullptr;
  }
  PinfFileBuffer* buffer = nullptr;
  ZqSpgetList list[] = {{&buffer, size + kFileBufferSlack}, {nullptr, printplatform::kSpgetListEnd}};
  MemHandle handle = ExZqMemSpget(list, &error);
  if (handle == nullptr || buffer == nullptr) {
    *out_code = kOutNoMemory;
    return nullptr;
  }
  std::memcpy(buffer->eye_catcher, kFileEyeCatcher, sizeof kFileEyeCatcher);
  buffer->handle = handle;
  uint32_t count = 0;
  const bool read = ExZqFilUrlReadFile(context, buffer->text(), size, &count, file, nullptr, &error) == 0;
  if (!read || count != size) {
    ExZqMemSpdel(handle);
    *out_code = kOutFileError;
    return nullptr;
  }
  std::memset(buffer->text() + size, '\n', kClosingLineFeeds);
  buffer->length = size + kClosingLineFeeds;
  return buffer;
}

}  // namespace

int32_t pinf_file_error(uint32_t error) {
  switch (ExZqFilErrorChk(error)) {
    case 1: return kOutDiskFull;
    case 2: return kOutNoMemory;
    default: return kOutFileError;
  }
}

PinfFileBuffer* pinf_load_file(void*, const char* name, const char* folders, const char* suffix, int32_t search_flag,
                               char* found, int32_t* out_code, ExZqTbl* context) {
  found[0] = '\0';
  std::string wanted = name == nullptr ? "" : name;
  if (suffix != nullptr && *suffix != '\0') wanted.append(".").append(suffix);
  uint32_t error = 0;
  if (ZqFindFile(context, folders == nullptr ? "" : folders, wanted.c_str(), found,
                 search_flag == 1 ? kFindZeldDirFirst : 0, &error) != 1) {
    found[0] = '\0';
    *out_code = kOutNotFound;
    return nullptr;
  }
  void* file = ExZqFilUrlCreateFile(context, found, kReadMode, kShareRead, kOpenExisting, kReadOnlyFile, 1, &error);
  if (file == nullptr || file == reinterpret_cast<void*>(-1)) {
    *out_code = pinf_file_error(error);
    return nullptr;
  }
  PinfFileBuffer* buffer = read_whole(context, file, out_code);
  ExZqFilUrlCloseHandle(context, file, &error);
  return buffer;
}

void pinf_free_file(PinfFileBuffer* buffer) {
  if (buffer != nullptr) ExZqMemSpdel(buffer->handle);
}

bool pinf_found_by_url(ExZqTbl* context, const char* found) {
  if (ExZqFilUrlCheck(found) > 0) return true;
  const VuxPara* settings = context == nullptr ? nullptr : ExZqModGetVuxpara(context);
  return settings != nullptr && settings->cgi_path != nullptr && settings->cgi_path[0] != '\0';
}

}  // namespace printerinfo
