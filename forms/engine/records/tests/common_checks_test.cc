// The common check of a request in the order of its failures, and the
// medium change's refusal of an empty form name.
#include <gtest/gtest.h>

#include <memory>

#include "forms/engine/records/records.h"
#include "forms/engine/xml/xml_device.h"

namespace formengine {
namespace {

struct Blocks {
  std::unique_ptr<Zelct> session = std::make_unique<Zelct>();
  std::unique_ptr<Prinf> prinf = std::make_unique<Prinf>();
  Blocks() { session->prinf = prinf.get(); }
};

TEST(CommonCheck, RequestFailuresInTheirOrder) {
  struct Case {
    const char* name;
    uint16_t state;
    uint8_t open_mode, data_bits, record_kind;
    uint32_t features;
    uint32_t code;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"another request pending", 0x1000, 9, 0, 0, 0, result_code("63", 0x30B0)},
           {"open mode", 0, 3, 0, 0, 0, result_code("82", 0x3090)},
           {"no data bit", 0, 2, 0x08, 0, 0, result_code("78", 0x3090)},
           {"bit 0x04 with record kind 9", 0, 4, 0x05, 9, kFeatureGraphic, result_code("81", 0x3090)},
           {"no capability", 0, 4, 0x01, 0, 0, result_code("80", 0x3080)},
           {"passes", 0, 2, 0x02, 9, kFeatureGraphic, 0},
           {"bit 0x20 with 0x04 is dropped", 0, 4, 0x25, 9, kFeatureGraphic, 0}}) {
    SCOPED_TRACE(c.name);
    Blocks b;
    RecordState& r = b.session->records;
    r.request_state = c.state;
    r.open_mode = c.open_mode;
    r.data_bits = c.data_bits;
    r.record_kind = c.record_kind;
    b.prinf->features = c.features;
    ZqErrCtx ctx{};
    EXPECT_EQ(zqccm201_chk(&ctx, b.session.get(), 1), c.code == 0 ? 0 : -1);
    EXPECT_EQ(ctx.primary.code, c.code);
    EXPECT_EQ((r.request_state & kRequestPassed) != 0, c.code == 0);
  }
  Blocks b;
  ZqErrCtx ctx{};
  EXPECT_EQ(zqccm201_chk(&ctx, b.session.get(), 3), 0);
  EXPECT_EQ(b.session->records.request_state, kRequestWriteMark);
}

// The XML device draws nothing: its output description's row is what
// lets a request of an XML session (an identification field of a control
// write) pass instead of failing "80".
TEST(CommonCheck, TheXmlDevicesRowDeclaresItsOutput) {
  Blocks b;
  Ditbl ditbl{};
  ditbl.prinf = b.prinf.get();
  zqxml_devset(&ditbl);
  EXPECT_EQ(b.prinf->features, 0u);
  b.session->records.open_mode = 2;
  b.session->records.data_bits = 0x01;
  ZqErrCtx ctx{};
  EXPECT_EQ(zqccm201_chk(&ctx, b.session.get(), 1), 0);
  EXPECT_EQ(ctx.primary.code, 0u);
}

TEST(MediumChange, EmptyNameIsRefused) {
  Blocks b;
  ZqErrCtx ctx{};
  EXPECT_EQ(zqccm203_mdchg(&ctx, b.session.get(), ""), -1);
  EXPECT_EQ(ctx.primary.code, result_code("22", 0x3050));
}

}  // namespace
}  // namespace formengine
