// The external-character state the field editor is handed: decided by a
// print session's first field from its printer information, once; the
// device stream's switch for the web external character mark follows it.
#include "forms/engine/records/tests/records_fixture.h"

namespace records_testing {
namespace {

using ExternalCharacters = RecordsSession;

TEST_F(ExternalCharacters, StateOfAPrintSessionsFields) {
  const std::string companions = "TEXTAGENTURL!!! http://127.0.0.1/agent\nGLYPCTLLIB!!! glyphs\nGLYPCTLPROC!!! run\n";
  struct Case { std::string settings; uint8_t external_chars; uint8_t state; };
  const Case cases[] = {
      {"", 0, formengine::kXmlExternalOff},
      {"EXTERNALCHAR!!! N\n" + companions, 0, formengine::kXmlExternalOff},
      {"EXTERNALCHAR!!! Y\nCHARSETNAME!!! EJ_UNICODE\n" + companions, 1, formengine::kXmlExternalOn},
      {"EXTERNALCHAR!!! Y\nCHARSETNAME!!! EJ_UNICODE\n", 1, formengine::kXmlExternalFailed},  // no companions
      {"EXTERNALCHAR!!! Y\nCHARSETNAME!!! SJIS\n" + companions, 1, formengine::kXmlExternalFailed},
  };
  FormFileBuilder f = plain_form();
  f.field({.name = "D", .type = 0x22, .line = 0, .column = 2, .width = 4, .length = 4});
  form("G", f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    open_job(c.settings);
    const formengine::XmlParameters& x = session()->ditbl->xml;
    EXPECT_EQ(x.external_state, formengine::kXmlExternalUnset) << "not decided before a field needs it";
    ASSERT_EQ(write("  ", "D", "G", "    ", "ABCD"), 0) << status();
    EXPECT_EQ(x.external_chars, c.external_chars);
    EXPECT_EQ(x.external_state, c.state);
    // The stream keeps the fields' web external character mark only while on.
    EXPECT_EQ(session()->ditbl->device.value_switch, c.state == formengine::kXmlExternalOn ? 1 : 0);
    finish();
  }
}

}  // namespace
}  // namespace records_testing
