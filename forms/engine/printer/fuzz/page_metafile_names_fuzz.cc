// Page metafile names from arbitrary printer information values: byte 0
// is the "METAOUT" kind, byte 1 the page-number digits, bytes 2 to 5 the
// page counter, then the "METAFILE" value and the base name on two lines.
// Each name is refused with "GM" 0x02B4 or is a terminated absolute path
// of at most 1,039 characters; a numbered name never comes twice.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "forms/engine/printer/pages/page_metafiles.h"
#include "forms/engine/result/error_context.h"

namespace {

void copy_field(char* field, size_t size, const uint8_t* data, size_t length) {
  const size_t kept = length < size - 1 ? length : size - 1;
  std::memcpy(field, data, kept);
  field[kept] = '\0';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  auto ditbl = std::make_unique<formengine::Ditbl>();
  auto dev = std::make_unique<formengine::WinDevtbl>();
  formengine::PrinterSettings& settings = ditbl->printer;
  settings.metafile_kind = data[0] % 8;
  settings.page_digits = static_cast<uint8_t>(3 + data[1] % 3);
  std::memcpy(&ditbl->page_counter, data + 2, 4);
  const uint8_t* rest = data + 6;
  const size_t left = size - 6;
  const uint8_t* end = static_cast<const uint8_t*>(std::memchr(rest, '\n', left));
  const size_t path_length = end != nullptr ? static_cast<size_t>(end - rest) : left;
  copy_field(settings.metafile_path, sizeof settings.metafile_path, rest, path_length);
  if (end != nullptr)
    copy_field(settings.base_name, sizeof settings.base_name, end + 1, left - path_length - 1);
  for (int page = 0; page < 2; ++page) {
    ZqErrCtx ctx{};
    char name[formengine::kMetafileName + 1];
    std::memset(name, 'x', sizeof name);
    if (zqfwr067_emfname(&ctx, ditbl.get(), dev.get(), name) == 0) {
      if (ctx.primary.code != formengine::result_code("GM", 0x02B4)) std::abort();
      break;
    }
    const size_t length = strnlen(name, sizeof name);
    if (length == sizeof name || name[0] != '/') std::abort();
    const uint8_t kind = settings.metafile_kind;
    if (kind == formengine::kMetaNumbered || kind == formengine::kMetaNumbered + formengine::kMetaPhysicalStep) {
      if (page == 1) std::abort();  // the same page twice
      formengine::remember_page_name(dev.get(), name);
    }
  }
  formengine::release_page_metafiles(dev.get());
  return 0;
}
