// The first byte chooses the road: bit 0 clear, the rest is a form file
// image read by formdefs' read entry and its tables are converted; bit 0
// set, the rest is taken as definition tables handed over by a caller. Bit 1
// asks for a UCS-2 session, bit 2 for the printer-kind check. Every road ends
// with the medium released and formdefs' blocks all given back.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "forms/engine/formdefs/formdefs.h"
#include "forms/engine/formdefs/memory/global_blocks.h"
#include "forms/engine/media/medium_build.h"

namespace {

using namespace formengine::media;

void require(bool holds) {
  if (!holds) std::abort();
}

void convert(const DefinitionView& view, const ConversionSession& session) {
  MediumError error;
  PMACSTBL* medium = build_user_medium(view, session, &error);
  require((medium == nullptr) == (error.kind != 0));
  if (medium != nullptr) {
    require(medium->constants->index_count == medium->index_count);
    release_medium(medium, true);
  }
}

void through_formdefs(std::vector<uint8_t>& image, const ConversionSession& session) {
  std::vector<SectionEntry> entries(204);
  std::vector<MemBlock> blocks(20);
  FormDefContext tables{};
  tables.build_flag = 1;
  tables.mode = 1;
  tables.free_kind = 2;
  tables.entries = entries.data();
  tables.blocks = blocks.data();
  char single[2] = {'?', 0}, dbl[3] = {'\x81', '\x40', 0};
  FormDefRequest request{};
  request.single_substitute = single;
  request.double_substitute = dbl;
  request.skip_section25 = request.skip_section26 = 1;
  request.open_kind = 1;
  request.target_code_kind = 4;
  request.state = 2;
  request.name = reinterpret_cast<char*>(image.data());
  request.handle = static_cast<int32_t>(image.size());
  FormDefError error{};
  error.quiet = 1;
  if (fcrmain(&request, &tables, &error, 1) < 0) return;
  DefinitionView view = definition_of(tables);
  if (view.base() != nullptr) convert(view, session);
  fcmfree(&tables, &error, 2);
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
