// The first byte chooses the road: bit 0 clear, the rest is a form file
// image read by formdefs' read entry and its tables are converted; bit 0
// set, the rest is taken as definition tables handed over by a caller. Bit 1
// asks for a UCS-2 session, bit 2 for the printer-kind check. Every road ends
// with the medium released and formdefs' blocks all given back.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "forms/engine/formdefs/memory/global_blocks.h"
#include "forms/engine/form_model/medium_build.h"
#include "forms/engine/form_model/fuzz/medium_walk.h"
#include "forms/engine/formdefs/tests/read/read_fixture.h"

namespace {

using namespace formengine::form_model;

void convert(const DefinitionView& view, const ConversionSession& session) {
  MediumError error;
  PMACSTBL* medium = build_user_medium(view, session, &error);
  require((medium == nullptr) == (error.kind != 0));
  if (medium != nullptr) {
    require(medium->constants->index_count == medium->index_count);
    walk_medium(medium);
    release_medium(medium, true);
  }
}

void through_formdefs(std::vector<uint8_t>& image, const ConversionSession& session) {
  formdefs::testing::ReadBlocks read;
  read.request.target_code_kind = 4;
  read.memory(image);
  if (read.read() < 0) return;
  DefinitionView view = definition_of(read.tables);
  if (view.base() != nullptr) convert(view, session);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t choice = data[0];
  std::vector<uint8_t> image(data + 1, data + size);
  const size_t live = formdefs::live_global_blocks();
  ConversionSession session;
  if ((choice & 2) != 0) session.code_kind = 16;
  if ((choice & 4) != 0) session.list_flags = 1 | (choice & 8 ? 2 : 0);
  if ((choice & 1) != 0) {
    convert(DefinitionView(image.data(), static_cast<uint32_t>(image.size())), session);
  } else {
    through_formdefs(image, session);
  }
  require(formdefs::live_global_blocks() == live);
  return 0;
}
