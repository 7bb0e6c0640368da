// The XML library through its five entries, bound with dlopen as the XML
// device binds it: records written and read back, the files checked with
// xmllint, memory areas and repositioning, and the statuses of failures.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "forms/engine/records/xml_records.h"
#include "testing/local_processes.h"
#include "testing/read_file.h"
#include "testing/temp_dir.h"
#include "testing/tree_paths.h"

namespace {

// Binds the entries by name at run time. When dlopen fails the constructor stops early and the
// pointers stay null; dlsym also gives null for an entry the library lacks, so SetUp tests the
// handle first and then each pointer.
struct Library {
  Library() {
    handle = dlopen(testing_support::built("bin/libxmloutput.so").c_str(), RTLD_NOW);
    if (handle == nullptr) return;
    open = reinterpret_cast<ZelpXmlOpenEntry>(dlsym(handle, "ZelpXmlOpen"));
    read = reinterpret_cast<ZelpXmlDataEntry>(dlsym(handle, "ZelpXmlRead"));
    write = reinterpret_cast<ZelpXmlDataEntry>(dlsym(handle, "ZelpXmlWrite"));
    close = reinterpret_cast<ZelpXmlCloseEntry>(dlsym(handle, "ZelpXmlClose"));
    version = reinterpret_cast<ZelpXmlVersionEntry>(dlsym(handle, "ZelpXmlVersion"));
  }
  void* handle = nullptr;
  ZelpXmlOpenEntry open = nullptr;
  ZelpXmlDataEntry read = nullptr, write = nullptr;
  ZelpXmlCloseEntry close = nullptr;
  ZelpXmlVersionEntry version = nullptr;
};

class XmlLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(lib_.handle, nullptr) << dlerror();
    ASSERT_TRUE(lib_.open && lib_.read && lib_.write && lib_.close && lib_.version);
    // These buffers stay attached for the whole test: the library puts the session's file name
    // into name_ and the name of the record just read into info_.
    request_.name_buffer = name_;
    request_.name_size = sizeof name_;
    request_.info_buffer = info_;
    request_.info_size = sizeof info_;
  }
  intptr_t start(uint8_t mode, const std::string& file) {
    // The open block holds a bare pointer, so the name is kept in a member that outlives the call.
    // An empty name is passed as null. request_ is not reset here, so a memory area set by the
    // test beforehand is what the open reads.
    file_ = file;
    open_block_ = XmlOpenBlock{};
    open_block_.file_name = file_.empty() ? nullptr : file_.c_str();
    open_block_.mode = mode;
    return lib_.open(&open_block_, &request_);
  }
  int32_t put(intptr_t session, const std::string& key, const std::string& bytes) {
    // The key is zero-padded to 16 bytes and cut there; a full 16-byte key has no terminator,
    // which the library allows for by bounding its scan.
    uint8_t name[16] = {};
    std::memcpy(name, key.data(), std::min<size_t>(key.size(), 16));
    // Points at this call's local array, so the key is valid only during the write, when the
    // library copies the name.
    request_.key = name;
    request_.record_length = static_cast<int32_t>(bytes.size());
    std::string area = bytes;
    return lib_.write(session, &request_, area.data());
  }
  int32_t get(intptr_t session, std::string* out, int32_t length) {
    // The buffer has exactly the record length. The library fills that room with blanks before
    // copying, so a shorter record comes back padded with spaces rather than zero bytes.
    out->assign(static_cast<size_t>(length), '\0');
    request_.record_length = length;
    return lib_.read(session, &request_, out->data());
  }
  // The library sets two characters and no terminator, hence the explicit length.
  std::string status() const { return std::string(request_.status, 2); }
  static std::string xmllint(const std::string& arguments) {
    // The exit code becomes the last output line, so one string comparison checks both what
    // xmllint printed and that it succeeded.
    return testing_support::command_output("xmllint " + arguments + " 2>&1; echo rc=$?");
  }

  Library lib_;
  XmlOpenBlock open_block_{};
  XmlRequestBlock request_{};
  char name_[520] = {};
  char info_[16] = {};
  std::string file_;
  testing_support::TempDir dir_;
};

// One record for each risk: trailing blanks that must survive, bytes above 0x7E that force the hex
// form, and markup characters that must be escaped in the file.
const std::vector<std::pair<std::string, std::string>> kRecords = {
    {"CUSTOM", "ABC  "}, {"KANJI", std::string("\x8a\xbf\x8e\x9a", 4)}, {"MARKS", "<a & b>\""}};

TEST_F(XmlLibrary, WrittenRecordsAreWellFormedAndReadBackRecordForRecord) {
  const std::string file = dir_.file("out.xml");
  const intptr_t w = start(2, file);
  ASSERT_NE(w, 0) << status() << request_.message;
  for (const auto& [key, bytes] : kRecords) ASSERT_EQ(put(w, key, bytes), 1) << status();
  EXPECT_STREQ(name_, file.c_str());
  ASSERT_EQ(lib_.close(w, &request_), 1) << status() << request_.message;
  EXPECT_EQ(xmllint("--noout '" + file + "'"), "rc=0\n");
  EXPECT_EQ(xmllint("--xpath 'count(/records/record)' '" + file + "'"), "3\nrc=0\n");
  // The second record is KANJI, the only one of the three with unprintable bytes.
  EXPECT_EQ(xmllint("--xpath 'string(/records/record[2]/@encoding)' '" + file + "'"), "hex\nrc=0\n");
  EXPECT_EQ(xmllint("--xpath 'string(/records/record[@name=\"CUSTOM\"])' '" + file + "'"), "ABC  \nrc=0\n");
  const intptr_t r = start(1, file);
  ASSERT_NE(r, 0) << status() << request_.message;
  for (size_t i = 0; i < kRecords.size(); ++i) {
    std::string got;
    // Asking for the record's exact size avoids both blank padding and status "04", so the bytes
    // can be compared directly.
    const int32_t length = static_cast<int32_t>(kRecords[i].second.size());
    ASSERT_EQ(get(r, &got, length), 1) << status();
    EXPECT_EQ(got, kRecords[i].second);
    EXPECT_STREQ(info_, kRecords[i].first.c_str());
    // The library advances its position before reporting it, so the first record gives 1.
    EXPECT_EQ(request_.info_value, static_cast<int32_t>(i + 1));
  }
  std::string got;
  EXPECT_EQ(get(r, &got, 8), 0);
  EXPECT_EQ(status(), "10");
  EXPECT_EQ(lib_.close(r, &request_), 1);
}

TEST_F(XmlLibrary, AnEarlierFileStaysUntilTheClose) {
  const std::string file = dir_.file("out.xml");
  std::ofstream(file) << "earlier";
  const intptr_t w = start(2, file);
  ASSERT_NE(w, 0);
  ASSERT_EQ(put(w, "A", "1"), 1);
  // The write only collected the record in memory, and the open created its partial file under
  // another name, so the old content is still there.
  EXPECT_EQ(testing_support::read_file(file), "earlier");
  ASSERT_EQ(lib_.close(w, &request_), 1);
  EXPECT_EQ(xmllint("--xpath 'string(/records/record)' '" + file + "'"), "1\nrc=0\n");
  // The partial file is created in the output's own folder and renamed over the output at the
  // close, so a leftover would show in this listing.
  EXPECT_EQ(testing_support::command_output("ls '" + dir_.path().string() + "'"), "out.xml\n") << "no partial file left";
}

TEST_F(XmlLibrary, MemoryAreasAndRepositioning) {
  const std::string first = "<records><record>one</record><record>two</record></records>";
  const std::string second = "<records><record>three</record></records>";
  request_.memory = reinterpret_cast<const uint8_t*>(first.data());
  request_.memory_size = static_cast<int32_t>(first.size());
  const intptr_t r = start(1, "");
  ASSERT_NE(r, 0) << status() << request_.message;
  std::string got;
  ASSERT_EQ(get(r, &got, 3), 1);
  EXPECT_EQ(got, "one");
  request_.memory = reinterpret_cast<const uint8_t*>(second.data());
  request_.memory_size = static_cast<int32_t>(second.size());
  // A read with reposition 1 only loads the request's current area and delivers no record. The
  // unread "two" is dropped, because parsing clears the old list and the position returns to 0.
  request_.reposition = 1;
  ASSERT_EQ(get(r, &got, 5), 1) << status();
  // Has to be cleared, or the next read would load the area again instead of giving "three".
  request_.reposition = 0;
  ASSERT_EQ(get(r, &got, 5), 1);
  EXPECT_EQ(got, "three");
  EXPECT_EQ(lib_.close(r, &request_), 1);
}

TEST_F(XmlLibrary, FailuresAnswerStatuses) {
  const std::string bad = dir_.file("bad.xml");
  std::ofstream(bad) << "<records><record>cut";
  const std::string other = dir_.file("other.xml");
  std::ofstream(other) << "<items/>";
  const std::string odd = dir_.file("odd.xml");
  std::ofstream(odd) << "<records><record encoding=\"hex\">abc</record></records>";
  struct Case { uint8_t mode; std::string file; int32_t memory_size; const char* status; };
  // A memory_size of 0 means no memory area at all, while -1 means an area whose size is 0. So {1,
  // "", 0} has no source and answers "37", but {1, "", -1} has an empty one and answers "30".
  const Case cases[] = {
      {1, dir_.file("missing.xml"), 0, "35"}, {1, bad, 0, "30"},   {1, other, 0, "30"}, {1, odd, 0, "30"},
      {1, "", 0, "37"},                        {2, "", 0, "37"},    {2, "/nonexistent/folder/out.xml", 0, "30"},
      {3, dir_.file("x.xml"), 0, "37"},        {1, "", -1, "30"},
  };
  const char area[] = "<records/>";
  for (const Case& c : cases) {
    request_.memory = c.memory_size != 0 ? reinterpret_cast<const uint8_t*>(area) : nullptr;
    request_.memory_size = c.memory_size < 0 ? 0 : c.memory_size;
    EXPECT_EQ(start(c.mode, c.file), 0) << c.file;
    EXPECT_EQ(status(), c.status) << c.file;
  }
  // The last case left the area set, and a load prefers memory to the file, so the file below
  // would not be read.
  request_.memory = nullptr;
  // A record longer than the record length gives its first bytes and "04".
  const std::string file = dir_.file("long.xml");
  std::ofstream(file) << "<records><record>ABCDEFGH</record></records>";
  const intptr_t r = start(1, file);
  ASSERT_NE(r, 0);
  std::string got;
  // Eight bytes into room for four: the call returns 0 although "ABCD" was delivered, so a caller
  // must look at the status to tell truncation from a failure without data.
  EXPECT_EQ(get(r, &got, 4), 0);
  EXPECT_EQ(status(), "04");
  EXPECT_EQ(got, "ABCD");
  // The session is still open after "04"; the write is refused because of its mode.
  EXPECT_EQ(put(r, "A", "1"), 0);
  EXPECT_EQ(status(), "48");
  EXPECT_EQ(lib_.close(r, &request_), 1);
  // The first close removed the handle from the set of live sessions, so the second finds nothing
  // and answers "41" without touching the freed session.
  EXPECT_EQ(lib_.close(r, &request_), 0) << "closed sessions are unknown";
  EXPECT_EQ(status(), "41");
  EXPECT_EQ(lib_.version(0), 1u);
}

}  // namespace
