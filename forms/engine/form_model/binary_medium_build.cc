// A binary medium from its file: the whole file read into one block that
// becomes the medium's image, the records read into the tables, the line
// table checked and the positions converted.
#include <cstring>

#include "forms/engine/form_model/binary_medium.h"
#include "forms/engine/form_model/medium_build.h"
#include "forms/engine/form_model/medium_scan.h"
#include "forms/platform/files/file_services.h"

namespace formengine::form_model {
namespace {

constexpr uint32_t kReadMode = 0, kShareRead = 1, kOpenExisting = 3, kReadOnlyFile = 1;
constexpr uint32_t kImageLimit = 64u << 20;
constexpr int32_t kNoImageMemory = -3;

// The file into the table's image: 0, or the error pair's kind (-6 open,
// -7 size, -8 read, -1 no memory).
int32_t read_image(ExZqTbl* context, const char* path, PMACSTBL* t, MediumError* error) {
  uint32_t os_error = 0;
  void* file = ExZqFilUrlCreateFile(context, path, kReadMode, kShareRead, kOpenExisting, kReadOnlyFile, 1, &os_error);
  if (file == nullptr || file == reinterpret_cast<void*>(-1)) return *error = {-6, 0}, -1;
  uint32_t size = 0, high = 0;
  int32_t result = 0;
  if (ExZqFilUrlGetFileSize(context, file, &size, &high, &os_error) != 0) {
    *error = {-7, 0};
    result = -1;
  } else if (high != 0 || size == 0 || size > kImageLimit) {
    *error = {-8, 0};
    result = -1;
  } else {
    auto* image = static_cast<uint8_t*>(obtain_block(&t->image_handle, size, "medium_image"));
    uint32_t got = 0;
    if (image == nullptr) {
      *error = {-1, kNoImageMemory};
      result = -1;
    } else if (ExZqFilUrlReadFile(context, image, size, &got, file, nullptr, &os_error) != 0 || got != size) {
      *error = {-8, 0};
      result = -1;
    } else {
      t->image = image;
      t->image_size = size;
    }
  }
  ExZqFilUrlCloseHandle(context, file, &os_error);
  return result;
}

}  // namespace

PMACSTBL* build_binary_medium(ExZqTbl* context, const char* path, const ConversionSession& session,
                              MediumError* error) {
  ParseState* state = nullptr;
  PMACSTBL* t = start_medium(session, &state, error);
  if (t == nullptr) return nullptr;
  t->source = kSourceBinary;
  int32_t result = read_image(context, path, t, error);
  if (result == 0) result = read_binary_medium(t, state, error);
  release_parse_state(state);
  if (result == 0 && !usable_line_table(t)) {
    *error = {-4, kUnusableLines};
    result = -1;
  }
  if (result == 0 && convert_positions(t) != 0) {
    *error = {-1, kNoPositionMemory};
    result = -1;
  }
  if (result != 0) {
    release_medium(t, true);
    return nullptr;
  }
  reset_scan(t);
  return t;
}

}  // namespace formengine::form_model
