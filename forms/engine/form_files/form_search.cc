// The folder and suffix search for a form file and the look at its head.
#include "forms/engine/form_files/form_search.h"

#include <cstring>

#include "forms/platform/files/file_services.h"

namespace formengine::medium_list {
namespace {

constexpr uint32_t kReadMode = 0, kShareRead = 1, kOpenExisting = 3, kReadOnlyFile = 1;
constexpr uint32_t kFindWithoutDefault = 2;
constexpr uint32_t kHeadLength = 8;

}  // namespace

FileClass classify(const uint8_t* head, uint32_t length) {
  if (length >= 1 && head[0] >= 0x80 && head[0] <= 0x8F) return kHighFirstByte;
  static constexpr uint8_t kBinaryMark[4] = {0, 0, 0, 1};
  if (length >= kHeadLength && (head[0] & 0x80) == 0 && std::memcmp(head + 4, kBinaryMark, 4) == 0)
    return kBinaryMedium;
  return kOtherFile;
}

int32_t search_folder(Medt* medt, ExZqTbl* context, const char* name, const char** cursor, bool* used_up,
                      char* path) {
  static const char* const kAllSuffixes[] = {"pmd", "pxd", "smd"};
  const char* configured[] = {medt->suffix_setting != nullptr ? medt->suffix_setting : ""};
  const bool all = (medt->flags & 0x8000) != 0;
  const char* const* suffixes = all ? kAllSuffixes : configured;
  const int count = all ? 3 : 1;
  char folder[kZqPathBuffer] = {};
  const bool listed = *cursor != nullptr && **cursor != '\0';
  if (listed) *cursor = ExZqFilGetDirName(*cursor, folder);
  // A listed folder is searched alone; without a list the usual order applies.
  const uint32_t options = listed ? kFindWithoutDefault : 0;
  for (int i = 0; i < count; ++i) {
    if (std::strlen(folder) + std::strlen(name) + std::strlen(suffixes[i]) + 2 >= kZqPathBuffer) continue;
    char candidate[kZqPathBuffer] = {};
    ExZqFilCreatePath(folder, name, suffixes[i], candidate);
    uint32_t error = 0;
    if (ZqFindFile(context, "", candidate, path, options, &error) == 1) return 1;
  }
  if (!listed || *cursor == nullptr || **cursor == '\0') *used_up = true;
  return 0;
}

int32_t read_class(ExZqTbl* context, const char* path, form_model::MediumError* error) {
  uint32_t os_error = 0;
  void* file = ExZqFilUrlCreateFile(context, path, kReadMode, kShareRead, kOpenExisting, kReadOnlyFile, 1, &os_error);
  if (file == nullptr || file == reinterpret_cast<void*>(-1)) {
    error->kind = -6;
    return 0;
  }
  uint32_t size = 0, high = 0;
  int32_t result = 0;
  if (ExZqFilUrlGetFileSize(context, file, &size, &high, &os_error) != 0) {
    error->kind = -7;
  } else if (high != 0 || size > kFormFileLimit || size == 0) {
    error->kind = -8;
  } else {
    uint8_t head[kHeadLength] = {};
    uint32_t got = 0;
    const uint32_t want = size < kHeadLength ? size : kHeadLength;
    if (ExZqFilUrlReadFile(context, head, want, &got, file, nullptr, &os_error) != 0 || got == 0) error->kind = -8;
    else result = classify(head, got);
  }
  ExZqFilUrlCloseHandle(context, file, &os_error);
  return result;
}

bool work_copy(ExZqTbl* context, const char* url, char* local, form_model::MediumError* error) {
  constexpr uint32_t kCreateAlways = 2, kNormalFile = 0x80;
  char folder[kZqPathBuffer] = {};
  uint32_t os_error = 0;
  local[0] = '\0';
  if (ExZqFilGetTempPath(folder, &os_error) != 0 || ExZqFilGetTempFile(folder, "ZQM", local, &os_error) != 0 ||
      ExZqFilDownLoad(context, url, 0, kCreateAlways, kNormalFile, local, &os_error) != 0) {
    drop_work_copy(context, local);
    error->kind = -6;
    return false;
  }
  return true;
}

void drop_work_copy(ExZqTbl* context, const char* local) {
  uint32_t ignored = 0;
  if (local[0] != '\0') ExZqFilUrlDeleteFile(context, local, 0, &ignored);
}

}  // namespace formengine::medium_list
