// Field texts in every code kind (odd UCS-2 lengths, lone surrogates,
// broken escapes, extended Unicode, nothing but line breaks) and field attributes (sizes 0
// and 65,535, margins beyond the rectangle, factors and pitches 0) laid
// out as single-line and rectangle fields, then the substitutes and the
// record's end. Each field is placed, reported or refused; nothing is read
// or written outside a table.
#include <fuzzer/FuzzedDataProvider.h>

#include <memory>
#include <vector>

#include "forms/engine/conversion/session_codes.h"
#include "forms/engine/layout/field_limits_calls.h"
#include "forms/engine/layout/saved_info.h"

namespace {

using namespace formengine;

// Owns the blocks that the inputs share. They refer to one another through raw pointers into the
// unique_ptr members, so none of them may be replaced while the others are in use.
struct Session {
  Session() {
    uint32_t error = 0;
    module = ExZqModOpen(&error);
    session = std::make_unique<Zelct>();
    ditbl = std::make_unique<Ditbl>();
    prinf = std::make_unique<Prinf>();
    session->module = module;
    session->code_type = kKindShiftJis;
    session->prinf = prinf.get();
    ditbl->session = session.get();
    ditbl->prinf = prinf.get();
    ditbl->module = module;
    ditbl->device_kind = kDeviceStream;
    prinf->device_type = kTypePdf;
    session->ditbl = ditbl.get();
    setup_session_codes(session.get());
    // The default tables are converted through `ditbl->session`, so the session gets its module,
    // code type and code setup before this call.
    default_kinsoku_tables(ditbl.get(), 0);
    // `sizeof` less one leaves out the literal's terminating zero: five bytes go into this table
    // and three into the line-end one. mark_break_classes uses these two tables only for a field
    // whose `rect_break` has the matching bit.
    static const uint8_t head[] = "\x81\x6A\x81\x42)";
    build_kinsoku_table(ditbl.get(), &ditbl->layout.kinsoku[kKinsokuFormHead], 255, head, sizeof head - 1, 0);
    static const uint8_t end[] = "\x81\x69(";
    build_kinsoku_table(ditbl.get(), &ditbl->layout.kinsoku[kKinsokuFormEnd], 255, end, sizeof end - 1, 0);
  }
  ~Session() {
    // The lists and tables are released while the module is still open. The unique_ptr members are
    // destroyed after this body, so `ditbl` is still valid in these calls.
    overflow_free(ditbl.get());
    saved_info_free(ditbl.get());
    zqccm405_UlmtFree(ditbl.get());
    free_work_table(ditbl.get());
    if (ditbl->char_table != nullptr) ExZqMemSpdel(ditbl->char_table->mem_handle);
    ExZqModClose(module);
  }
  ExZqTbl* module;
  std::unique_ptr<Zelct> session;
  std::unique_ptr<Ditbl> ditbl;
  std::unique_ptr<Prinf> prinf;
};

// Built on the first input and kept until the process exits. A setting that one input writes into
// the blocks therefore stays until the next input overwrites it.
Session& shared() {
  static Session s;
  return s;
}

}  // namespace

// The order of the Consume calls is the input format: adding, removing or moving one gives the
// saved inputs of a corpus another meaning. When the data runs out, a ranged call returns its
// lower bound and a bool is false, so even an empty input describes a complete field.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  Session& s = shared();
  Ditbl* ditbl = s.ditbl.get();
  ZqErrCtx ctx{};
  ctx.module = s.module;
  const uint8_t code_sets[] = {0, 1, 2, 4, 6, 7, 8, 10, 11};
  CharField f{};
  // The remainder maps a byte onto the nine listed code sets: 13 gives index 4, which is code set
  // 6.
  f.code_set = code_sets[in.ConsumeIntegral<uint8_t>() % sizeof code_sets];
  f.fld_x = in.ConsumeIntegralInRange<int32_t>(-100000, 100000);
  f.fld_y = in.ConsumeIntegralInRange<int32_t>(-100000, 100000);
  f.fld_width = in.ConsumeIntegralInRange<int32_t>(-10, 500000);
  f.fld_height = in.ConsumeIntegral<uint16_t>();
  f.fld_kind = in.ConsumeIntegralInRange<uint8_t>(1, 2);
  // The bool decides first: true gives the extreme size 65,535, false a size from 0 to 400, so the
  // extreme does not depend on a rare draw.
  f.kanji_size = in.ConsumeBool() ? 65535 : in.ConsumeIntegralInRange<uint32_t>(0, 400);
  f.ank_size = in.ConsumeIntegralInRange<uint32_t>(0, 400);
  f.kanji_pitch = in.ConsumeIntegralInRange<uint32_t>(0, 5000);
  f.ank_pitch = in.ConsumeIntegralInRange<uint32_t>(0, 5000);
  f.kanji_style = in.ConsumeIntegral<uint8_t>();
  f.ank_style = in.ConsumeIntegral<uint8_t>();
  f.kanji_rotation = in.ConsumeIntegralInRange<int32_t>(0, 3) * 90;
  f.kanji_factor_on = in.ConsumeIntegral<uint8_t>() & 1;
  f.kanji_factor_w = in.ConsumeIntegralInRange<uint16_t>(0, 8);
  f.kanji_factor_h = in.ConsumeIntegralInRange<uint16_t>(0, 8);
  f.ank_factor_on = in.ConsumeIntegral<uint8_t>() & 1;
  f.ank_factor_w = in.ConsumeIntegralInRange<uint16_t>(0, 8);
  f.ank_factor_h = in.ConsumeIntegralInRange<uint16_t>(0, 8);
  f.scale_h = in.ConsumeIntegral<uint8_t>();
  f.scale_v = in.ConsumeIntegral<uint8_t>();
  f.proportional = in.ConsumeIntegral<uint8_t>() & 1;
  f.align = in.ConsumeIntegral<uint8_t>() & 0x3F;
  const uint8_t actions[] = {0, 1, 2, 129};
  f.overflow_action = actions[in.ConsumeIntegral<uint8_t>() % 4];
  f.run_at_once = in.ConsumeIntegral<uint8_t>() & 1;
  f.rotation = in.ConsumeIntegral<uint8_t>() & 3;
  f.rect_height = in.ConsumeIntegralInRange<int32_t>(-10, 100000);
  f.rect_width = in.ConsumeIntegralInRange<int32_t>(-10, 100000);
  f.line_pitch = in.ConsumeIntegralInRange<int32_t>(-10, 5000);
  f.margin_top = in.ConsumeIntegralInRange<int32_t>(-10, 100000);
  f.margin_bottom = in.ConsumeIntegralInRange<int32_t>(-10, 100000);
  f.margin_left = in.ConsumeIntegralInRange<int32_t>(-10, 100000);
  f.margin_right = in.ConsumeIntegralInRange<int32_t>(-10, 100000);
  f.rect_opts = in.ConsumeIntegral<uint8_t>();
  f.rect_break = in.ConsumeIntegral<uint8_t>();
  f.line_valign = in.ConsumeIntegralInRange<uint8_t>(0, 2);
  f.keep_breaks_opt = in.ConsumeIntegral<uint8_t>() & 1;
  // A true bool gives a newline, otherwise the first byte is arbitrary; `f{}` has zeroed the field
  // beforehand.
  f.line_break[0] = in.ConsumeBool() ? '\n' : in.ConsumeIntegral<uint8_t>();
  ditbl->prinf->x_resolution = in.ConsumeIntegralInRange<uint16_t>(0, 1200);
  ditbl->prinf->y_resolution = in.ConsumeIntegralInRange<uint16_t>(0, 1200);
  ditbl->device.dot_correction = in.ConsumeIntegralInRange<uint8_t>(0, 2);
  ditbl->layout.overflow_report = in.ConsumeIntegral<uint8_t>() & 1;
  ditbl->layout.compress_allowed = in.ConsumeIntegral<uint8_t>() & 1;
  ditbl->layout.hang_all = in.ConsumeIntegral<uint8_t>() & 1;
  ditbl->layout.justify_wrapped = in.ConsumeIntegral<uint8_t>() & 1;
  ditbl->layout.glyph_placement = in.ConsumeIntegral<uint8_t>() & 3;
  // The lines and the link of the field.
  f.line_flags = in.ConsumeIntegral<uint8_t>();
  f.line_colour = in.ConsumeIntegral<uint8_t>();
  f.ox = in.ConsumeIntegralInRange<int32_t>(-100000, 100000);
  f.oy = in.ConsumeIntegralInRange<int32_t>(-100000, 100000);
  ditbl->layout.ul_offset = in.ConsumeIntegral<uint16_t>();
  ditbl->layout.ul_mode = in.ConsumeIntegral<uint8_t>() & 1;
  ditbl->layout.centre_chars = in.ConsumeIntegral<uint8_t>() & 1;
  // The field keeps a bare pointer into this vector, so the vector must live until the field is
  // written. An empty link becomes a null pointer with length 0.
  const std::vector<uint8_t> link = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, 600));
  f.link_text = link.empty() ? nullptr : link.data();
  f.link_length = static_cast<uint32_t>(link.size());
  // The blocks outlive the input, so the substitute list is set up only while its handle is still
  // null.
  if (ditbl->field_limits.substitute.handle == nullptr) zqccm420_OflowInit(&ctx, ditbl, {});
  // The text sits at the end of its own block.
  const std::vector<uint8_t> text = in.ConsumeRemainingBytes<uint8_t>();
  // The block is sized from this text, so a sanitizer build can report an access beyond it. A text
  // of 12 bytes gets 13, and the length passed on stays 12.
  std::unique_ptr<uint8_t[]> exact(new uint8_t[text.size() + 1]);
  std::copy(text.begin(), text.end(), exact.get());
  write_field_text(&ctx, ditbl, &f, exact.get(), static_cast<uint32_t>(text.size()));
  // Runs whatever write_field_text returned, so a refused field goes through the end of the record
  // too, and substitutes do not pile up from input to input.
  overflow_record_end(&ctx, ditbl);
  return 0;
}
