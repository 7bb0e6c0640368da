// XML sessions on the XML library's stand-in (outside/xmllib): records
// written by a job and read back record for record by another, the files
// checked with xmllint, the library session opened only when a request
// needs it, memory areas before and after the first read, the
// information request, the version bits in the open block, and the
// statuses of library failures from the stand-in's script.
#include <gtest/gtest.h>

#include <cstring>
#include <chrono>
#include <filesystem>
#include <future>
#include <fstream>
#include <string>
#include <vector>

#include "forms/engine/session/tests/session_fixture.h"
#include "forms/engine/xml/tests/xml_stand_in.h"
#include "forms/engine/xml/xml_device.h"
#include "testing/local_processes.h"
#include "testing/scoped_env.h"
#include "testing/tree_paths.h"

namespace {

using formengine::Devxml;

class XmlDevice : public engine_testing::SessionTest {
 protected:
  void SetUp() override { ASSERT_TRUE(xml_.loaded()); }
  void TearDown() override {
    if (handle_ != -1) close(handle_);
  }
  std::string output() const { return dir_.file("out.xml"); }
  intptr_t open_xml(const std::string& file, const std::string& more = "") {
    handle_ = open_plain("STREAM XML\nSTREAMFILE " + file + "\n" + more);
    return handle_;
  }
  int32_t end() {
    const int32_t result = close(handle_);
    handle_ = -1;
    return result;
  }
  Devxml* device() const { return static_cast<Devxml*>(block(handle_)->device_work); }
  int32_t write(const char* record, const std::string& bytes, const char* access = "  ", const char* word = "    ") {
    std::memcpy(forms::control_field(ctl_, 0), access, 2);
    std::memcpy(forms::control_field(ctl_, 2), record, 8);
    std::memcpy(forms::control_field(ctl_, 10), "FORM1   ", 8);
    std::memcpy(forms::control_field(ctl_, 18), word, 4);
    const auto length = static_cast<uint32_t>(bytes.size());
    std::memcpy(forms::control_field(ctl_, 92), &length, 4);
    std::string data = bytes;
    return ZelpWriteLib(handle_, &ctl_, data.data());
  }
  int32_t control(const char* word, void* data, uint32_t length) {
    std::memcpy(forms::control_field(ctl_, 0), "CT", 2);
    std::memcpy(forms::control_field(ctl_, 18), word, 4);
    std::memcpy(forms::control_field(ctl_, 92), &length, 4);
    return ZelpWriteLib(handle_, &ctl_, data);
  }
  // One read of `length` bytes; the bytes read, or "" when it failed.
  std::string read(uint32_t length) {
    std::memcpy(forms::control_field(ctl_, 2), "CUSTOMER", 8);
    std::memcpy(forms::control_field(ctl_, 10), "FORM1   ", 8);
    std::memcpy(forms::control_field(ctl_, 92), &length, 4);
    std::string area(length, '\0');
    if (ZelpReadLib(handle_, &ctl_, area.data()) != 0) return "";
    return area;
  }
  std::string xpath(const std::string& expression) const {
    std::string answer = testing_support::command_output("xmllint --xpath '" + expression + "' " + output() + " 2>&1");
    while (!answer.empty() && answer.back() == '\n') answer.pop_back();
    return answer;
  }
  std::string failure() const { return status() + " " + std::to_string(detail()); }

  engine_testing::XmlStandIn xml_;
  intptr_t handle_ = -1;
};

const std::string kRecords[] = {"ALPHA   12", std::string("\x82\xa0\x00\x01", 4), "OMEGA"};
const char* const kNames[] = {"CUSTOMER", "AMOUNT  ", "TOTAL   "};

TEST_F(XmlDevice, AJobsRecordsReadBackRecordForRecord) {
  ASSERT_NE(open_xml(output()), -1) << status();
  for (int i = 0; i < 3; ++i) ASSERT_EQ(write(kNames[i], kRecords[i]), 0) << failure();
  EXPECT_FALSE(std::filesystem::exists(output())) << "the file is put in place at the close";
  ASSERT_EQ(end(), 0) << failure();
  EXPECT_EQ(xml_.count("ZelpXmlOpen(mode=2,file=" + output()), 1) << xml_.record();
  EXPECT_EQ(xml_.count("ZelpXmlClose("), 1);
  EXPECT_EQ(testing_support::command_output("xmllint --noout " + output() + " 2>&1 && echo well-formed"),
            "well-formed\n");
  EXPECT_EQ(xpath("count(/records/record)"), "3");
  EXPECT_EQ(xpath("string(/records/record[1]/@name)"), "CUSTOM");
  EXPECT_EQ(xpath("string(/records/record[2]/@encoding)"), "hex");
  EXPECT_EQ(xpath("string(/records/record[3])"), "OMEGA");

  ASSERT_NE(open_xml(output()), -1) << status();
  for (const std::string& record : kRecords) EXPECT_EQ(read(static_cast<uint32_t>(record.size())), record) << failure();
  // Past the last record: the library's "10" is no status of the device's.
  EXPECT_EQ(read(8), "");
  EXPECT_EQ(failure(), "9M 4018");
  // The information: the bare file name, the last record's name, its number.
  std::string info(540, 'x');
  ASSERT_EQ(control("XINF", info.data(), 540), 0) << failure();
  EXPECT_EQ(info.substr(0, 4), std::string("out") + '\0');
  EXPECT_EQ(info.substr(520, 6), std::string("TOTAL") + '\0');
  int32_t value = 0;
  std::memcpy(&value, info.data() + 536, 4);
  EXPECT_EQ(value, 3);
  ASSERT_EQ(end(), 0);
  EXPECT_EQ(xml_.count("ZelpXmlOpen(mode=1,"), 1) << "one library session per job";
}

TEST_F(XmlDevice, TheLibrarySessionOpensAtTheFirstRequestOnly) {
  ASSERT_NE(open_xml(output()), -1) << status();
  EXPECT_EQ(xml_.record(), "ZelpXmlVersion(0);");
  ASSERT_EQ(end(), 0);
  EXPECT_EQ(xml_.record(), "ZelpXmlVersion(0);") << "no open, no close";
  EXPECT_FALSE(std::filesystem::exists(output()));

  // An information request first opens the session for reading.
  std::ofstream(output()) << "<records><record length=\"2\">AB</record></records>";
  ASSERT_NE(open_xml(output()), -1) << status();
  std::string info(540, 'x');
  ASSERT_EQ(control("XINF", info.data(), 540), 0) << failure();
  EXPECT_EQ(xml_.count("ZelpXmlOpen(mode=1,file=" + output()), 1) << xml_.record();
  EXPECT_EQ(info.substr(0, 4), std::string("out") + '\0');
  // Asked again, the library is not called.
  const std::string before = xml_.record();
  ASSERT_EQ(control("XINF", info.data(), 540), 0);
  EXPECT_EQ(xml_.record(), before);
  EXPECT_EQ(read(2), "AB");
}

TEST_F(XmlDevice, MemoryAreasOpenTheSessionOrRepositionIt) {
  const std::string first = "<records><record length=\"3\">ONE</record><record length=\"3\">TWO</record></records>";
  const std::string second = "<records><record length=\"4\">MORE</record></records>";
  // Before the first read the area opens the session: no file is used.
  ASSERT_NE(open_xml(output()), -1) << status();
  forms::ZelpXmlMemory area{static_cast<uint32_t>(first.size()), reinterpret_cast<const uint8_t*>(first.data())};
  ASSERT_EQ(control("XMEM", &area, sizeof area), 0) << failure();
  EXPECT_EQ(read(3), "ONE") << failure();
  EXPECT_EQ(xml_.count("ZelpXmlOpen(mode=1,file=null,memory=" + std::to_string(first.size())), 1) << xml_.record();
  // After it the open session reads the new area from its start.
  forms::ZelpXmlMemory next{static_cast<uint32_t>(second.size()), reinterpret_cast<const uint8_t*>(second.data())};
  ASSERT_EQ(control("XMEM", &next, sizeof next), 0);
  EXPECT_EQ(read(4), "MORE") << failure();
  EXPECT_EQ(xml_.count("ZelpXmlOpen("), 1) << "repositioned, not opened again";
  EXPECT_EQ(xml_.count("reposition=1"), 1);
  EXPECT_EQ(read(4), "");
  ASSERT_EQ(end(), 0);
}

TEST_F(XmlDevice, LibraryStatusesMapToTheEngines) {
  struct Case {
    const char* library;
    const char* engine;
  };
  const Case cases[] = {
      {"08", "08 16304"}, {"13", "13 16304"}, {"15", "9M 4016"},  {"22", "22 4016"}, {"26", "22 4016"},
      {"27", "22 4016"},  {"28", "32 16304"}, {"30", "09 4016"},  {"33", "09 4016"}, {"37", "09 4016"},
      {"34", "9M 4018"},  {"79", "24 4016"},  {"80", "24 4016"},  {"99", "9M 4018"}, {"21", "9M 4018"},
      // Statuses that are not two printable characters.
      {"0x0000", "9M 4018"}, {"0x3200", "9M 4018"}, {"0xFF32", "9M 4018"},
  };
  ASSERT_NE(open_xml(output()), -1) << status();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.library);
    xml_.script(std::string("ZelpXmlWrite=") + c.library);
    EXPECT_EQ(write("CUSTOMER", "DATA"), -1);
    EXPECT_EQ(failure(), c.engine);
  }
  xml_.script("");
  ASSERT_EQ(write("CUSTOMER", "DATA"), 0) << failure();
  // A failed close keeps the earlier file and reports its status.
  std::ofstream(output()) << "earlier";
  xml_.script("ZelpXmlClose=30");
  EXPECT_EQ(end(), -1);
  EXPECT_EQ(failure(), "09 4016");
  EXPECT_EQ(testing_support::read_file(output()), "earlier");
}

TEST_F(XmlDevice, FailuresOfTheStartAndOfBadInput) {
  struct Case {
    std::string setup;   // the file's content, "-" for no file
    std::string file;    // STREAMFILE
    std::string script;
    uint32_t length;
    const char* status;
  };
  const std::string folder = dir_.file("");
  const Case cases[] = {
      // No file and no memory area.
      {"-", "", "", 8, "CC 16304"},
      {"-", folder + "missing.xml", "", 8, "9M 4018"},
      {"<records><record length=", output(), "", 8, "09 4016"},
      {"<records><record length=\"3\">ABC</record>", output(), "", 8, "09 4016"},
      {"<other/>", output(), "", 8, "09 4016"},
      {"<records><record length=\"2\" encoding=\"hex\">zz</record></records>", output(), "", 8, "09 4016"},
      // A record longer than the record length gives its first bytes and a status.
      {"<records><record length=\"9\">123456789</record></records>", output(), "", 4, "9M 4018"},
      {"<records/>", output(), "ZelpXmlOpen=28", 8, "32 16304"},
      {"<records/>", "relative.xml", "", 8, "09 4016"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setup + " " + c.file);
    std::filesystem::remove(output());
    if (c.setup != "-") std::ofstream(output()) << c.setup;
    ASSERT_NE(open_xml(c.file), -1) << status();
    xml_.script(c.script);
    EXPECT_EQ(read(c.length), "");
    EXPECT_EQ(failure(), c.status);
    end();
  }
}

TEST_F(XmlDevice, OutputsThatCannotBeWrittenFailTheirFirstWrite) {
  std::filesystem::create_directory(dir_.file("locked"));
  std::filesystem::permissions(dir_.file("locked"),
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  for (const std::string& file : {dir_.file("locked/out.xml"), dir_.file("no/such/folder/out.xml")}) {
    SCOPED_TRACE(file.substr(0, 40));
    ASSERT_NE(open_xml(file), -1) << status();
    EXPECT_EQ(write("CUSTOMER", "DATA"), -1);
    EXPECT_EQ(failure(), "09 4016");
    end();
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir_.file("locked")));
  // A name longer than the printer information keeps is refused there: the
  // job does not open.
  EXPECT_EQ(open_xml("/" + std::string(1039, 'a')), -1);
  EXPECT_EQ(failure(), "10 " + std::to_string(0x3E11));
}

TEST_F(XmlDevice, UnicodeSessionsNeedALibraryThatTellsItWritesUnicode) {
  openblk_ = {};
  openblk_.head[0] = 16;
  ASSERT_NE(open_xml(output()), -1) << status();
  EXPECT_EQ(device()->open_block.unicode, 1);
  end();
  xml_.script("ZelpXmlVersion=0x1a");
  openblk_.head[0] = 16;
  EXPECT_EQ(open_xml(output()), -1);
  EXPECT_EQ(status(), "9P");
  EXPECT_EQ(detail(), 3857);
  handle_ = -1;
}

// Whether another thread can take API lock 0 while a library call runs:
// the probe's helper takes it and gives it back, which it cannot do while
// the caller holds it. A helper still waiting is let go once the caller
// gives the lock back.
namespace lock_probe {

std::vector<std::string> calls;
std::vector<std::future<void>> helpers;
ZelpXmlOpenEntry real_open;
ZelpXmlDataEntry real_read;
ZelpXmlDataEntry real_write;
ZelpXmlCloseEntry real_close;

void note(const char* entry) {
  auto helper = std::async(std::launch::async, [] {
    ExZqModLockThread(0);
    ExZqModUnlockThread(0);
  });
  const bool held = helper.wait_for(std::chrono::milliseconds(300)) == std::future_status::timeout;
  helpers.push_back(std::move(helper));
  calls.push_back(std::string(entry) + (held ? " locked" : " unlocked"));
}
intptr_t open(XmlOpenBlock* o, XmlRequestBlock* r) { note("open"); return real_open(o, r); }
int32_t read(intptr_t s, XmlRequestBlock* r, void* a) { note("read"); return real_read(s, r, a); }
int32_t write(intptr_t s, XmlRequestBlock* r, void* a) { note("write"); return real_write(s, r, a); }
int32_t close(intptr_t s, XmlRequestBlock* r) { note("close"); return real_close(s, r); }

void install(Devxml* dev) {
  real_open = dev->open_entry;
  real_read = dev->read_entry;
  real_write = dev->write_entry;
  real_close = dev->close_entry;
  dev->open_entry = open;
  dev->read_entry = read;
  dev->write_entry = write;
  dev->close_entry = close;
}

}  // namespace lock_probe

// Every library call of a job holds API lock 0, so that sessions of
// several threads never run the library at once.
TEST_F(XmlDevice, LibraryCallsHoldApiLockZero) {
  lock_probe::note("probe");
  ASSERT_EQ(lock_probe::calls, std::vector<std::string>{"probe unlocked"});
  lock_probe::calls.clear();
  ASSERT_NE(open_xml(output()), -1) << status();
  lock_probe::install(device());
  ASSERT_EQ(write(kNames[0], kRecords[0]), 0) << failure();
  ASSERT_EQ(end(), 0) << failure();
  ASSERT_NE(open_xml(output()), -1) << status();
  lock_probe::install(device());
  EXPECT_EQ(read(static_cast<uint32_t>(kRecords[0].size())), kRecords[0]) << failure();
  ASSERT_EQ(end(), 0) << failure();
  for (std::future<void>& helper : lock_probe::helpers) helper.get();
  EXPECT_EQ(lock_probe::calls, (std::vector<std::string>{"open locked", "write locked", "close locked", "open locked",
                                                         "read locked", "close locked"}));
}

// The binding on its own: the library without a version entry, one
// without the entries, and the capability bits in the open block.
class XmlBinding : public XmlDevice {
 protected:
  void SetUp() override {
    XmlDevice::SetUp();
    ASSERT_NE(open_xml(output()), -1) << status();
    ditbl_ = block(handle_)->ditbl;
    ctx_.log = block(handle_)->log;
  }
  int32_t bind(const char* library) {
    void* module = platform::os::load_library(testing_support::built(library));
    if (module == nullptr) return -2;
    dev_ = Devxml{};
    ctx_.primary = {};
    const int32_t result = zqxml_BindXml(&ctx_, ditbl_, &dev_, module);
    platform::os::free_library(module);
    return result;
  }
  formengine::Ditbl* ditbl_ = nullptr;
  Devxml dev_{};
  ZqErrCtx ctx_{};
};

TEST_F(XmlBinding, ALibraryWithoutItsVersionServesAllButUnicode) {
  ditbl_->xml.session_code = 1;
  EXPECT_EQ(bind("bin/libxmloutput_noversion.so"), 0);
  EXPECT_EQ(dev_.version_entry, nullptr);
  EXPECT_EQ(dev_.version, 0u);
  ditbl_->xml.session_code = 16;
  EXPECT_EQ(bind("bin/libxmloutput_noversion.so"), -1);
  EXPECT_EQ(ctx_.primary.code, formengine::result_code("9P", 3856));
  // A library without the four entries.
  EXPECT_EQ(bind("bin/libimppdevice.so"), -1);
  EXPECT_EQ(ctx_.primary.code, formengine::result_code("9H", 3857));
}

TEST_F(XmlBinding, VersionBitsChooseTheOpenOptions) {
  struct Case {
    uint32_t version;
    uint8_t code, mode, external;
    uint8_t w, x, y;
  };
  const Case cases[] = {
      {0x00, 1, 2, 1, 1, 0, 0},  {0x00, 2, 3, 1, 0, 0, 0},  {0x02, 2, 2, 0, 2, 0, 0},
      {0x02, 3, 2, 0, 3, 0, 0},  {0x02, 16, 2, 0, 0, 0, 0}, {0x08, 1, 2, 0, 1, 0, 0},
      {0x08, 1, 3, 0, 1, 0, 1},  {0x08, 1, 4, 0, 1, 0, 3},  {0x08, 1, 0, 0, 1, 0, 2},
      {0x10, 1, 2, 1, 1, 1, 0},  {0x10, 1, 2, 0, 1, 0, 0},  {0x1B, 3, 4, 1, 3, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.version << "/" << int(c.code) << "/" << int(c.mode));
    ditbl_->xml.session_code = c.code;
    ditbl_->xml.record_mode = c.mode;
    ditbl_->xml.external_chars = c.external;
    dev_ = Devxml{};
    dev_.version = c.version;
    zqxml_SetOpenParam(ditbl_, &dev_);
    EXPECT_EQ(dev_.open_block.option_w, c.w);
    EXPECT_EQ(dev_.open_block.option_x, c.x);
    EXPECT_EQ(dev_.open_block.option_y, c.y);
    EXPECT_EQ(dev_.request.name_size, 520);
    EXPECT_EQ(dev_.request.info_size, 16);
  }
}

TEST_F(XmlBinding, ALibraryThatCannotBeLoadedFailsTheOpen) {
  end();
  testing_support::ScopedEnv fault("COBPLAT_FAULT", "library_load:libxmloutput.so");
  EXPECT_EQ(open_xml(output()), -1);
  EXPECT_EQ(status(), "9H");
  EXPECT_EQ(detail(), 3856);
  handle_ = -1;
}

}  // namespace
