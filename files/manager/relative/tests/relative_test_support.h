// Relative files driven through the file manager's request messages, as a
// record driver drives them, with the files' bytes read back directly.
#pragma once

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include "files/manager/relative/relative_operations.h"
#include "files/manager/relative/slot_access.h"
#include "files/manager/requests/open_files.h"
#include "files/manager/requests/open_subroutines.h"
#include "files/manager/tests/record_request.h"
#include "files/manager/tests/test_organization.h"

namespace filekeeper::relative {

inline constexpr uint32_t kRelUpdateFlags =
    kFlagReadRight | kFlagWriteRight | kFlagRewriteRight | kFlagDeleteRight | kFlagSequentialAccess | kFlagRandomAccess;
inline constexpr uint32_t kRelOutputFlags = kRelUpdateFlags | kFlagOutput;
inline constexpr uint32_t kRelVariableFlag = 0x400000;

// The defaults describe a file of 10-byte records open for update, so a test names only what
// differs. Designated initializers must follow the order of the fields.
struct RelFile {
  std::string name = "data.rel";
  uint32_t flags = kRelUpdateFlags;
  uint32_t max_record = 10;
  // Left unset, the OPEN carries no such parameter at all; 0 is sent as a value of its own.
  std::optional<uint32_t> min_record;
  std::function<void()> extra;  // further parameters of the OPEN
};

using RelReply = RecordReply;

// One slot's bytes as the file keeps them.
inline std::string rel_slot(const std::string& record, uint32_t max_record, uint8_t presence = 1) {
  // Bytes 0 and 1 hold the record length, low byte first, byte 2 stays 0 and byte 3 is the
  // presence. rel_slot("AAAA", 10) gives 4, 0, 0, 1, the four letters and six zero bytes: 14 in
  // all.
  std::string slot(4 + max_record, '\0');
  slot[0] = static_cast<char>(record.size() & 0xFF);
  slot[1] = static_cast<char>(record.size() >> 8);
  slot[3] = static_cast<char>(presence);
  // The record must fit in max_record: a longer one would lengthen the string and shift the slots
  // put behind it.
  slot.replace(4, record.size(), record);
  return slot;
}

class RelativeTest : public TestOrganizationTest {
 protected:
  void SetUp() override {
    TestOrganizationTest::SetUp();
    install_relative_organization(true);
  }

 public:
  // Static and given its client, so that a forked child can open with one of its own.
  static RelReply open_with(FmClient* client, const RelFile& file) {
    uint8_t buffer[1024];
    InitReqMsgBuild(buffer, sizeof buffer);
    BldNumParm(kParmFunction, kFnOpen);
    BldNumParm(kParmOrganization, kOrgRelative);
    BldStrParm(kParmAssignName, static_cast<uint32_t>(file.name.size()), file.name.data());
    BldNumParm(kParmOpenFlags, file.flags);
    BldNumParm(kParmMaxRecord, file.max_record);
    if (file.min_record) BldNumParm(kParmMinRecord, *file.min_record);
    if (file.extra) file.extra();
    RelReply reply;
    // The answer comes back in the request's buffer. The call itself is expected to return kFmOk
    // even when the OPEN is refused; the refusal is in reply.result.
    EXPECT_EQ(FileManager(client, nullptr, buffer, sizeof buffer, nullptr), kFmOk);
    if (!InitMsgScan(buffer, kFmResponse, sizeof buffer)) return reply;
    ScanErrOrInfoCode(kParmResult, &reply.result);
    ScanErrOrInfoCode(kParmInformation, &reply.information);
    ScanParmType(kParmFileId, nullptr, nullptr, &reply.length);
    uint32_t number = 0;
    if (ScanParmType(kParmRecordNumber, nullptr, nullptr, &number)) reply.number = number;
    return reply;
  }
  // The answer's file id comes back in `length`.
  RelReply open_file(const RelFile& file) { return open_with(client_, file); }
  uint32_t open_ok(const RelFile& file) {
    RelReply reply = open_file(file);
    // gtest's ASSERT macros need a void function, so a failed OPEN is only recorded here and the
    // test goes on with the id returned.
    EXPECT_EQ(reply.result, kFmOk) << std::hex << reply.result;
    return reply.length;
  }

  // Makes the file of `id` current, as the request frame does.
  static void make_current(uint32_t id) {
    OpenFileRecord* record = find_open_record(id);
    // On failure this leaves only make_current, not the test that called it.
    ASSERT_NE(record, nullptr);
    current_file().file = record->file;
    current_file().open = record->open;
  }

  static RelReply send_with(FmClient* client, uint32_t file, uint8_t function, std::string* record,
                            const std::function<void()>& extra = {}) {
    RelReply reply = send_record_request(client, file, function, record, extra);
    // Cut to the record read, so that a test can compare the whole string; a refused request
    // leaves the length of the area alone.
    if (record != nullptr && reply.result == kFmOk) record->resize(reply.length);
    return reply;
  }
  RelReply send(uint32_t file, uint8_t function, std::string* record, const std::function<void()>& extra = {}) {
    return send_with(client_, file, function, record, extra);
  }

  std::string contents(const std::string& name = "data.rel") {
    // A file that cannot be opened reads as an empty string, the same as one without bytes.
    std::ifstream in(scratch_.path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void put_file(const std::string& bytes, const std::string& name = "data.rel") { scratch_.write(name, bytes); }
};

}  // namespace filekeeper::relative
