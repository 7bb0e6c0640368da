// XML sessions (STREAM "XML") over a recording device: the parameter block
// the open fills, records handed to the XML device with their names, the
// character set check and the control words XMEM, XINF and XFIL.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "forms/engine/devices/tests/recording_device.h"
#include "forms/engine/records/xml_control.h"
#include "forms/engine/xml/xml_device.h"
#include "forms/engine/session/tests/session_fixture.h"

namespace {

using engine_testing::RecordingDevice;
using formengine::XmlParameters;

// Fixture for an XML session whose device calls go to recorder_. The tests check two things: the
// names of the device routines called, and what the session left in its XML parameter block.
class XmlSession : public engine_testing::SessionTest {
 protected:
  // A test that closes its session itself must set handle_ back to -1, or the same handle would be
  // closed a second time here.
  void TearDown() override {
    if (handle_ != -1) close(handle_);
  }
  // With with_file false the STREAMFILE line is left out. The recorder is put in place after the
  // open has succeeded, so nothing the open itself calls is counted.
  void open_xml(const std::string& more = "", bool with_file = true) {
    std::string lines = "STREAM XML\n" + more;
    if (with_file) lines += "STREAMFILE " + dir_.file("out.xml") + "\n";
    handle_ = open_plain(lines);
    ASSERT_NE(handle_, -1) << status();
    device().stream_family = &recorder_;
    device().printer_family = &recorder_;
  }
  formengine::DeviceState& device() const { return block(handle_)->ditbl->device; }
  XmlParameters& xml() const { return block(handle_)->ditbl->xml; }
  // Fills the control area by offset: access at 0, record name at 2, form name at 10, control word
  // at 18, data length at 92. The copies have fixed sizes, so record and form must hold eight
  // characters and word four, padded with blanks where shorter.
  int32_t write(const char* access, const char* word, void* data, uint32_t length, const char* record = "CUSTOMER",
                const char* form = "FORM1   ") {
    std::memcpy(forms::control_field(ctl_, 0), access, 2);
    std::memcpy(forms::control_field(ctl_, 2), record, 8);
    std::memcpy(forms::control_field(ctl_, 10), form, 8);
    std::memcpy(forms::control_field(ctl_, 18), word, 4);
    std::memcpy(forms::control_field(ctl_, 92), &length, 4);
    return ZelpWriteLib(handle_, &ctl_, data);
  }
  // Sets the names and the length alone; the access and the word stay as the last write left them.
  int32_t read(void* data, uint32_t length) {
    std::memcpy(forms::control_field(ctl_, 2), "CUSTOMER", 8);
    std::memcpy(forms::control_field(ctl_, 10), "FORM1   ", 8);
    std::memcpy(forms::control_field(ctl_, 92), &length, 4);
    return ZelpReadLib(handle_, &ctl_, data);
  }
  // Counts calls whose routine name is exactly this one, since the last time the recorder's calls
  // were cleared.
  int count(const std::string& routine) const {
    int n = 0;
    for (const auto& name : recorder_.routines()) n += name == routine ? 1 : 0;
    return n;
  }
  intptr_t handle_ = -1;
  RecordingDevice recorder_;
};

TEST_F(XmlSession, OpenFillsTheParameterBlock) {
  // These two lines set the priority and the initial record value checked below; the stream and
  // the file name come from open_xml.
  open_xml("RECCNTLPRIOR Y\nXMLRECINIT 2\n");
  EXPECT_EQ(std::string(xml().output_file), dir_.file("out.xml"));
  EXPECT_EQ(xml().record_mode, 0);
  EXPECT_EQ(xml().record_priority, 1);
  EXPECT_EQ(xml().fixed_value, 1);
  EXPECT_EQ(xml().record_init, 2);
  EXPECT_STREQ(xml().form_suffix, "pmd");
  EXPECT_EQ(xml().external_chars, 0);
  EXPECT_EQ(xml().space_handling, 0) << "XMLDELLEADSPACE Y by default";
}

// The space-handling byte reaches the XML library as the open block's
// option byte after the reserved one.
TEST_F(XmlSession, LeadingSpacesSettingReachesTheOpenBlock) {
  open_xml("XMLDELLEADSPACE N\n");
  // The byte is the reverse of the setting: N gives 1, and the default Y gives 0.
  EXPECT_EQ(xml().space_handling, 1);
  Devxml dev{};
  zqxml_SetOpenParam(block(handle_)->ditbl, &dev);
  EXPECT_EQ(dev.open_block.options[8], 1);
  EXPECT_EQ(dev.open_block.options[7], 0);
}

TEST_F(XmlSession, AnEmptyStreamFileStillOpens) {
  open_xml("", false);
  EXPECT_STREQ(xml().output_file, "");
  char name[] = "later.xml   ";
  // The length leaves out the terminating null, so the record is 12 bytes: nine of name and three
  // blanks.
  ASSERT_EQ(write("CT", "XFIL", name, sizeof name - 1), 0) << status();
  EXPECT_STREQ(xml().file_name, "later.xml");  // without its blanks
  EXPECT_EQ(xml().file_given, 1);
}

TEST_F(XmlSession, RecordsGoToTheXmlDevice) {
  open_xml();
  char data[] = "ABC";
  ASSERT_EQ(write("  ", "    ", data, 3), 0) << status();
  EXPECT_EQ(count("zqxml_write"), 1);
  // Addresses are compared here, not contents: the block points at the caller's own buffer, which
  // must stay in place while the device uses it.
  EXPECT_EQ(xml().data, data);
  EXPECT_EQ(xml().data_length, 3u);
  EXPECT_STREQ(xml().form_name, "FORM1");
  // Six characters of the eight-character record name arrive, and the rest of the 16 bytes is
  // zero.
  EXPECT_EQ(std::string(xml().record_name, 16), std::string("CUSTOM") + std::string(10, '\0'));
  char area[16] = {};
  ASSERT_EQ(read(area, sizeof area), 0) << status();
  EXPECT_EQ(count("zqxml_read"), 1);
  EXPECT_EQ(xml().data, area);
  EXPECT_EQ(xml().data_length, 16u);
}

TEST_F(XmlSession, CharacterSetsWithExternalCharacters) {
  struct Case { const char* settings; bool allowed; uint8_t state; };
  // The companion settings are the same in each case, so the outcomes differ by the EXTERNALCHAR
  // and CHARSETNAME lines alone.
  const std::string companions = "TEXTAGENTURL!!! http://127.0.0.1/agent\nGLYPCTLLIB!!! glyphs\nGLYPCTLPROC!!! run\n";
  const Case cases[] = {
      {"EXTERNALCHAR!!! N\nCHARSETNAME!!! anything\n", true, formengine::kXmlExternalOff},
      {"EXTERNALCHAR!!! Y\nCHARSETNAME!!! ej_unicode\n", false, formengine::kXmlExternalFailed},
      {"EXTERNALCHAR!!! Y\n", false, formengine::kXmlExternalFailed},
      {"EXTERNALCHAR!!! Y\nCHARSETNAME!!! EJ_UNIYMK\n", true, formengine::kXmlExternalOn},
      {"EXTERNALCHAR!!! Y\nCHARSETNAME!!! EJ_UNICODE\n", true, formengine::kXmlExternalOn},
  };
  // Each case opens a session of its own. A refused character set fails the write and the read
  // with the same status but different details, 0x0FB1 and 0x0FB0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    open_xml(c.settings + companions);
    char data[8] = {};
    EXPECT_EQ(write("  ", "    ", data, 8), c.allowed ? 0 : -1);
    if (!c.allowed) {
      EXPECT_EQ(status(), "9O");
      EXPECT_EQ(detail(), 0x0FB1);
    }
    EXPECT_EQ(read(data, 8), c.allowed ? 0 : -1);
    if (!c.allowed) {
      EXPECT_EQ(status(), "9O");
      EXPECT_EQ(detail(), 0x0FB0);
    }
    EXPECT_EQ(xml().external_state, c.state);
    // A refused write must stop before the device, so its count stays 0.
    EXPECT_EQ(count("zqxml_write"), c.allowed ? 1 : 0);
    ASSERT_EQ(close(handle_), 0);
    // Marks the session as closed, so that TearDown leaves it alone if a later step ends the test.
    handle_ = -1;
    // Without this the writes of earlier cases would be added to the next count.
    recorder_.calls.clear();
  }
  // Without a companion setting the state fails even for an allowed name.
  open_xml("EXTERNALCHAR!!! Y\nCHARSETNAME!!! EJ_UNICODE\n");
  // The write returns 0 here although the state is failed, unlike the refused names above: the
  // state alone does not decide the result.
  char data[8] = {};
  EXPECT_EQ(write("  ", "    ", data, 8), 0);
  EXPECT_EQ(xml().external_state, formengine::kXmlExternalFailed);
}

TEST_F(XmlSession, ControlWordsAndTheirFailures) {
  open_xml();
  uint8_t bytes[64] = {};
  forms::ZelpXmlMemory area{sizeof bytes, bytes};
  forms::ZelpXmlMemory no_length{0, bytes};
  forms::ZelpXmlMemory no_address{64, nullptr};
  char file[] = "f.xml";
  struct Case { const char* word; void* data; uint32_t length; uint16_t detail; };
  const Case cases[] = {
      {"XMEM", &no_length, 16, 0x3091},
      {"XMEM", &no_address, 16, 0x3092},
      {"XMEM", &area, 8, 0x3090},          // a record too short for the area's address
      {"XFIL", file, 0, 0x3090},           // no name in the record
  };
  // These cases pass through the normal write entry, so they check the status and detail a caller
  // would see.
  for (const Case& c : cases) {
    EXPECT_EQ(write("CT", c.word, c.data, c.length), -1) << c.word;
    EXPECT_EQ(status(), "CC") << c.word;
    EXPECT_EQ(detail(), c.detail) << c.word;
  }
  // The entries refuse a null record themselves; the control words do too.
  formengine::Zelct* session = block(handle_);
  // The control words are called directly from here on, with the session's own context, and their
  // codes are read from its primary slot.
  session->data = nullptr;
  ZqErrCtx* ctx = &session->own_context;
  EXPECT_EQ(zqcxl314_setmem(ctx, session), -1);
  EXPECT_EQ(ctx->primary.code, formengine::result_code("CC", 0x3090));
  EXPECT_EQ(zqcxl315_getinf(ctx, session, &ctl_), -1);
  // XINF reports a missing record as 0x3093, where XMEM and XFIL use 0x3090.
  EXPECT_EQ(ctx->primary.code, formengine::result_code("CC", 0x3093));
  EXPECT_EQ(zqcxl316_setxfile(ctx, session), -1);
  EXPECT_EQ(ctx->primary.code, formengine::result_code("CC", 0x3090));
  // None of the refused XMEM calls may leave an area waiting for the device.
  EXPECT_EQ(xml().memory_pending, 0);
  ASSERT_EQ(write("CT", "XMEM", &area, 16), 0) << status();
  EXPECT_EQ(xml().memory, bytes);
  EXPECT_EQ(xml().memory_length, 64u);
  EXPECT_EQ(xml().memory_pending, 1);
  // The name is accepted while the file is still open to change; once file_fixed is set the same
  // call is refused, with the detail an empty name gets.
  ASSERT_EQ(write("CT", "XFIL", file, 5), 0) << status();
  xml().file_fixed = 1;  // the device has taken its file
  EXPECT_EQ(write("CT", "XFIL", file, 5), -1);
  EXPECT_EQ(detail(), 0x3090);
}

TEST_F(XmlSession, InformationNeedsItsWholeRecord) {
  open_xml();
  // One byte short of the 540 that XINF needs; the refusal must come before the device is called.
  std::string record(539, 'x');
  EXPECT_EQ(write("CT", "XINF", record.data(), 539), -1);
  EXPECT_EQ(status(), "CC");
  EXPECT_EQ(detail(), 0x3093);
  EXPECT_EQ(count("zqxml_getinf"), 0);
  record.assign(540, 'x');
  ASSERT_EQ(write("CT", "XINF", record.data(), 540), 0) << status();
  EXPECT_EQ(count("zqxml_getinf"), 1);
  auto* base = reinterpret_cast<uint8_t*>(record.data());
  // The three pointers lead into the caller's record at offsets 0, 520 and 536, which leaves 520,
  // 16 and 4 bytes for the parts. The record has to outlive their use.
  EXPECT_EQ(xml().info_name, base);
  EXPECT_EQ(xml().info_text, base + 520);
  EXPECT_EQ(xml().info_value, base + 536);
  EXPECT_STREQ(xml().info_form, "FORM1");
}

}  // namespace
