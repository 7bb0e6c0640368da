// libFuzzer target of the Btrieve file layout a Create hands in: any
// bytes are refused with a status or become a shape whose keys lie in the
// record, whose Stat answer is the layout's length, and whose keys
// give order values for any record.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "outside/isamcore/key_image.h"
#include "outside/wbtrv32/file_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  isamcore::FileShape shape;
  if (wbtrv32::shape_from_layout(data, static_cast<uint32_t>(size), &shape) != 0) return 0;
  if (shape.layout.size() > size) std::abort();
  if (wbtrv32::key_flags_of(shape).size() != shape.keys.size()) std::abort();
  if (wbtrv32::stat_answer(shape, 7, {1, 2}).size() != shape.layout.size()) std::abort();
  std::string record(shape.record_length, '\x5A');
  for (const isamcore::KeyLayout& key : shape.keys) {
    if (key.end() > shape.record_length) std::abort();
    isamcore::order_value(key, isamcore::image_from_record(key, record));
  }
  return 0;
}
