// Texts a client or a file hands the web library: a file name split into
// directory and base name under every separator mode and item kind, and a
// text converted by every mode. The first byte chooses the mode and kind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "web/services/charcode.h"
#include "web/services/text_routines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t choice = data[0];
  const char* text = reinterpret_cast<const char*>(data + 1);
  const int32_t length = static_cast<int32_t>(size - 1);

  static const char kModes[] = {'1', '2', '3'};
  static const char kKinds[] = {'1', '2', '3', '6'};
  const char* start = nullptr;
  int32_t base = websub::WBSUB_SPLIT_BASENAME(text, length, kModes[choice % 3], kKinds[(choice >> 2) % 4], &start);
  if (base > length) std::abort();
  if (base > 0 && (start < text || start + base != text + length)) std::abort();

  static const int32_t kConversions[] = {websub::kUtf8ToUcs2, websub::kUtf8ToSjis, websub::kUcs2ToUtf8,
                                         websub::kUcs2ToSjis, websub::kSjisToUtf8, websub::kSjisToUcs2};
  int32_t mode = kConversions[(choice >> 4) % 6];
  bool wide_in = mode == websub::kUcs2ToUtf8 || mode == websub::kUcs2ToSjis;
  int32_t units = wide_in ? length / 2 : length;
  std::vector<char> output(size_t(length) * 4 + 8);
  int32_t out_length = 0;
  WBSUB_WORK_AREA work{};
  websub::WBSUB_CONVERT_CHARCODE(&work, text, units, output.data(), static_cast<int32_t>(output.size() / 2),
                                 &out_length, mode, false);
  if (out_length < 0 || size_t(out_length) > output.size()) std::abort();
  return 0;
}
