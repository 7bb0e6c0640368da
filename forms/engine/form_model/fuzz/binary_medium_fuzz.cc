// Any bytes as the image of a binary medium, in a block of exactly their
// length: an error pair or a medium each time, nothing read past the image,
// and every scan of a medium built reaching only its records.
#include <cstdint>
#include <memory>

#include "forms/engine/form_model/binary_medium.h"
#include "forms/engine/form_model/fuzz/medium_walk.h"
#include "forms/engine/form_model/medium_build.h"

using namespace formengine::form_model;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  auto image = std::make_unique<uint8_t[]>(size);
  std::memcpy(image.get(), data, size);
  ParseState* state = nullptr;
  MediumError error;
  PMACSTBL* medium = start_medium({}, &state, &error);
  require(medium != nullptr);
  medium->source = kSourceBinary;
  medium->image = image.get();
  medium->image_size = static_cast<uint32_t>(size);
  const int32_t result = read_binary_medium(medium, state, &error);
  release_parse_state(state);
  require((result == 0) == (error.kind == 0));
  // The list area's single values lie inside the image.
  const PMedList* list = medium->constants->list;
  require(list->entries[0].list_count <= kListEntries);
  for (uint8_t i = 0; i < list->entries[0].list_count; ++i) {
    const PMedListEntry& e = list->entries[i];
    if (e.address == nullptr) continue;
    require(e.values[0] >= 0 && e.address >= image.get() &&
            e.address + e.values[0] <= image.get() + size);
  }
  if (result == 0 && usable_line_table(medium) && convert_positions(medium) == 0) {
    require(medium->constants->index_count == medium->index_count);
    walk_medium(medium);
  }
  release_medium(medium, true);
  return 0;
}
