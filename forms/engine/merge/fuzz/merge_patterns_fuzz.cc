// Merge patterns from arbitrary bytes: the form's merge record, the
// session's merge mode, paper setting, flags, pending cells and sheet size.
// The pattern check and set-up must give a status, lay out no cell outside
// the work block, and make no more page files than cells, all of them gone
// after the delete. The set-up of a session's page, with any paper code of
// the printer, makes its work block and takes the merge route.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "forms/engine/merge/merge_state.h"
#include "forms/engine/session/session_block.h"
#include "testing/temp_dir.h"

namespace {

using namespace formengine;

struct Reader {
  const uint8_t* data;
  size_t left;
  template <typename T>
  T take() {
    T value{};
    const size_t n = left < sizeof value ? left : sizeof value;
    std::memcpy(&value, data, n);
    data += n;
    left -= n;
    return value;
  }
};

const std::string& folder() {
  static const std::string path = [] {
    return testing_support::new_temp_folder("merge-patterns-fuzz");
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in{data, size};
  MergeForm form{};
  form.flag = in.take<uint8_t>();
  for (uint8_t& option : form.options) option = in.take<uint8_t>();
  for (int32_t& value : form.area) value = in.take<int32_t>();
  form.columns = in.take<uint16_t>();
  form.rows = in.take<uint16_t>();
  form.order = in.take<uint8_t>();
  form.layout_kind = in.take<uint8_t>();
  form.paper = in.take<uint16_t>();
  form.own_length = in.take<int32_t>();
  form.own_width = in.take<int32_t>();
  form.scale_percent = in.take<uint8_t>();
  form.landscape = (in.take<uint8_t>() & 1) != 0;
  MergeState state{};
  std::strncpy(state.folder, folder().c_str(), sizeof state.folder - 1);
  state.mode = in.take<uint8_t>();
  state.paper_setting = in.take<uint8_t>();
  state.flags = in.take<uint16_t>();
  state.remaining = in.take<uint16_t>();
  state.sheet_width = in.take<int32_t>();
  state.sheet_length = in.take<int32_t>();
  state.exact = (in.take<uint8_t>() & 1) != 0;
  ZqErrCtx ctx{};
  const int32_t applies = zqdmt101_mtptnchk(&ctx, &state, &form);
  if (applies < 0 && status_of(ctx.primary.code) == 0) std::abort();
  if (applies == 1 || (state.mode & 1) != 0) {
    if (zqdmt110_mtsetmrg(&ctx, &state, &form) != 0 && status_of(ctx.primary.code) == 0) std::abort();
    if (state.work != nullptr) {
      if (state.cells > state.cell_count) std::abort();
      uint16_t made = 0;
      while (zqdmt_NextPageFile(&ctx, &state) != nullptr) ++made;
      if (made != state.cell_count) std::abort();
      const std::string first = state.names[0];
      zqdmt_mtdel(&state);
      if (access(first.c_str(), F_OK) == 0) std::abort();
    }
  }
  zqdmt_mtfree(&state);
  // The page's set-up on a session: the printer's paper code of any value
  // gives the sheet when none was given.
  auto ditbl = std::make_unique<Ditbl>();
  ditbl->merge_form = form;
  MergeState& merge = ditbl->merge;
  std::strncpy(merge.folder, folder().c_str(), sizeof merge.folder - 1);
  merge.mode = state.mode;
  merge.paper_setting = state.paper_setting;
  merge.sheet_width = in.take<uint8_t>() & 1 ? state.sheet_width : 0;
  merge.sheet_length = merge.sheet_width != 0 ? state.sheet_length : 0;
  ditbl->device.page.paper_size = in.take<uint16_t>();
  ZqErrCtx setup{};
  const int32_t set = zqdmt_MergeSetup(&setup, ditbl.get());
  if (set < 0 && status_of(setup.primary.code) == 0) std::abort();
  if (set == 1) {
    if (merge.active == 0 || merge.sheet_settings == nullptr || ditbl->printer.draw_mode != 3) std::abort();
    if (merge.sheet_settings->paper_size != ditbl->device.page.paper_size) std::abort();
  }
  zqdmt_mtfree(&merge);
  if (merge.active != 0 || merge.work != nullptr) std::abort();
  return 0;
}
