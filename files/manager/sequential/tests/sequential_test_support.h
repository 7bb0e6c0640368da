// Sequential files driven through the file manager's request messages, as
// a record driver drives them, with the files' bytes read back directly.
#pragma once

// The tests name only the fields of a file that differ from the defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include "files/manager/requests/open_subroutines.h"
#include "files/manager/sequential/sequential_state.h"
#include "files/manager/tests/record_request.h"
#include "files/manager/tests/test_organization.h"

namespace filekeeper::sequential {

// Opens with kFlagMustExist need the file planted or written first; the output and extend sets do
// without it.
inline constexpr uint32_t kReadFlags = kFlagReadRight | kFlagSequentialAccess | kFlagMustExist;
inline constexpr uint32_t kOutputFlags = kFlagWriteRight | kFlagSequentialAccess | kFlagOutput;
inline constexpr uint32_t kExtendFlags = kFlagWriteRight | kFlagSequentialAccess | kFlagExtend;
inline constexpr uint32_t kUpdateFlags = kFlagReadRight | kFlagRewriteRight | kFlagSequentialAccess | kFlagMustExist;
inline constexpr uint32_t kVariableFlag = 0x400000;
inline constexpr uint32_t kPrintFlag = 0x100000;
inline constexpr uint32_t kNoLockRead = 0x80;

// Tests fill this by designated initializers, which must follow declaration order, so moving a
// field breaks them. An unset optional sends no parameter at all, which differs from sending 0.
struct SeqFile {
  std::string name = "data.seq";
  uint32_t flags = kOutputFlags;
  uint8_t form = 2;
  uint32_t max_record = 100;
  std::optional<uint32_t> min_record;
  std::optional<uint32_t> code_set;
  std::function<void()> extra;  // further parameters of the OPEN
};

using SeqReply = RecordReply;

// The request helpers are public because free functions such as read_all call them on a fixture
// reference.
class SequentialTest : public TestOrganizationTest {
 protected:
  void SetUp() override {
    TestOrganizationTest::SetUp();
    // Settings changed by an earlier test must not reach this one.
    settings() = ProcessSettings::defaults();
  }
  void TearDown() override {
    // The environment belongs to the process and would outlast the test that set it.
    unsetenv("@ZEV_FILE_BOM_READ");
    TestOrganizationTest::TearDown();
  }

 public:

  Answer open_file(const SeqFile& file) { return open_with(client_, file); }
  static Answer open_with(FmClient* client, const SeqFile& file) {
    uint8_t buffer[1024];
    // The Bld calls name no buffer: they add to the message begun here. `extra` runs last, just
    // before sending, and should only add parameters.
    InitReqMsgBuild(buffer, sizeof buffer);
    BldNumParm(kParmFunction, kFnOpen);
    BldNumParm(kParmOrganization, kOrgSequential);
    BldStrParm(kParmAssignName, static_cast<uint32_t>(file.name.size()), file.name.data());
    BldNumParm(kParmOpenFlags, file.flags);
    BldNumParm(kParmRecordForm, file.form);
    BldNumParm(kParmMaxRecord, file.max_record);
    if (file.min_record) BldNumParm(kParmMinRecord, *file.min_record);
    if (file.code_set) BldNumParm(kParmLineCodeSet, *file.code_set);
    if (file.extra) file.extra();
    return send_open(client, buffer, sizeof buffer);
  }
  uint32_t open_ok(const SeqFile& file) {
    Answer answer = open_file(file);
    // A failed open is reported but does not stop the test, which goes on with whatever id was
    // answered.
    EXPECT_EQ(answer.result, kFmOk) << std::hex << answer.result;
    return answer.file_id;
  }

  static SeqReply send_with(FmClient* client, uint32_t file, uint8_t function, std::string* record,
                            const std::function<void()>& extra = {}) {
    SeqReply reply = send_record_request(client, file, function, record, extra);
    // Only a successful kFnReadNext trims the record to the answered length. After a failure or
    // another function the string keeps its full size, filler included.
    if (record != nullptr && reply.result == kFmOk && function == kFnReadNext) record->resize(reply.length);
    return reply;
  }
  SeqReply send(uint32_t file, uint8_t function, std::string* record, const std::function<void()>& extra = {}) {
    return send_with(client_, file, function, record, extra);
  }
  FmResultCode write(uint32_t file, std::string record, std::optional<std::string> advancing = std::nullopt) {
    return send(file, kFnWriteSequential, &record, [&] {
      // An empty string still sends the parameter, with length 0; only nullopt leaves it out.
      if (advancing) BldStrParm(kParmAdvancing, static_cast<uint32_t>(advancing->size()), advancing->data());
    }).result;
  }
  SeqReply read(uint32_t file, std::string& record, uint32_t area = 10, uint32_t options = kNoLockRead) {
    // The string's size is the area offered to the reader. The 0xEE filler makes bytes the reader
    // counted but did not write show up in a comparison.
    record.assign(area, '\xEE');
    return send(file, kFnReadNext, &record, [&] { BldNumParm(kParmReadOptions, options); });
  }
  FmResultCode rewrite(uint32_t file, std::string record, uint32_t options = 0) {
    // The record replaced is the one last read through the same open, so a successful read must
    // come first.
    return send(file, kFnRewriteSequential, &record, [&] { BldNumParm(kParmRewriteOptions, options); }).result;
  }

  std::string contents(const std::string& name = "data.seq") {
    // This reads the disk past the file manager, so close the file first or blocks still held in
    // memory are missed. A file that does not exist gives an empty string.
    std::ifstream in(scratch_.path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void put_file(const std::string& bytes, const std::string& name = "data.seq") {
    // Any earlier content is replaced, and the temporary stream closes at the end of the
    // statement, so the bytes are written before the next open.
    std::ofstream(scratch_.path(name), std::ios::binary) << bytes;
  }
};

}  // namespace filekeeper::sequential
