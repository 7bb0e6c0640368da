// Indexed files driven through the file manager's request messages, as a
// record driver drives them: OPEN, READ, START, WRITE, REWRITE, DELETE,
// UNLOCK and CLOSE, each built in a buffer and answered in it.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "files/manager/indexed/operations/indexed_operations.h"
#include "files/manager/requests/open_files.h"
#include "files/manager/requests/open_subroutines.h"
#include "files/manager/tests/test_organization.h"

namespace filekeeper::indexed {

// Records of the tests: an 8-byte prime key, a 4-byte alternate key with
// duplicates and the rest of the record free.
inline const std::vector<uint8_t> kPrimeAndGroup = {8, 0, 0, 0, 4, 0x10, 8, 0};

inline constexpr uint32_t kAllRights = kFlagWriteRight | kFlagReadRight | kFlagRewriteRight | kFlagDeleteRight;
inline constexpr uint32_t kWithoutLock = 0x80;

struct Reply {
  FmResultCode result = 0xFFFFFFFF;
  FmResultCode information = 0;
  uint32_t length = 0;
};

// Key description of parameter 32: the key number and one (offset, length)
// triple per segment given.
inline std::vector<uint8_t> key_description(uint8_t key, uint16_t offset, uint8_t length) {
  return {key, static_cast<uint8_t>(offset), static_cast<uint8_t>(offset >> 8), length};
}
inline const std::vector<uint8_t> kPrimeKey = key_description(0, 0, 8);
inline const std::vector<uint8_t> kGroupKey = key_description(1, 8, 4);

// A record of `size` bytes: the prime key, the group, the rest a filler.
inline std::string make_record(int prime, const std::string& group, const std::string& rest = "", size_t size = 40) {
  char key[16];
  std::snprintf(key, sizeof key, "K%07d", prime);
  std::string record = std::string(key) + group + rest;
  record.resize(size, '.');
  return record;
}

struct IndexedFile {
  std::string name = "data.vxk";
  uint32_t flags = kAllRights;
  uint32_t max_record = 40;
  std::vector<uint8_t> keys = kPrimeAndGroup;
  std::optional<uint32_t> block_bytes;
  std::optional<uint32_t> header_flags;  // default header flags of a new file
  std::optional<uint32_t> key_compression;
  std::optional<std::vector<uint8_t>> collating;  // parameter of a new file's collating sequence
};

// The test organization's client and folder, with the indexed slots in the
// dispatch table.
class IndexedOrganizationTest : public TestOrganizationTest {
 protected:
  void SetUp() override {
    TestOrganizationTest::SetUp();
    install_indexed_organization(true);
  }
  void TearDown() override {
    TestOrganizationTest::TearDown();
    install_indexed_organization(false);
  }
};

class IndexedRequestsTest : public IndexedOrganizationTest {
 protected:

  Answer open_file(const IndexedFile& file) {
    uint8_t buffer[512];
    InitReqMsgBuild(buffer, sizeof buffer);
    BldNumParm(kParmFunction, kFnOpen);
    BldNumParm(kParmOrganization, kOrgIndexed);
    BldStrParm(kParmAssignName, static_cast<uint32_t>(file.name.size()), file.name.data());
    BldNumParm(kParmOpenFlags, file.flags | extra_open_flags_);
    BldNumParm(kParmMaxRecord, file.max_record);
    BldStrParm(kParmKeyList, static_cast<uint32_t>(file.keys.size()), file.keys.data());
    if (file.block_bytes) BldNumParm(kParmBlockBytes, *file.block_bytes);
    if (file.header_flags) BldNumParm(kParmHeaderFlags, *file.header_flags);
    if (file.key_compression) BldNumParm(kParmKeyCompression, *file.key_compression);
    if (file.collating) BldStrParm(kParmCollating, static_cast<uint32_t>(file.collating->size()), file.collating->data());
    return send_open(client_, buffer, sizeof buffer);
  }
  uint32_t open_ok(const IndexedFile& file = {}) {
    Answer answer = open_file(file);
    EXPECT_EQ(answer.result, kFmOk);
    return answer.file_id;
  }

  // Sends `function` for `file` with the record area `record`; `extra`
  // adds the request's own parameters.
  Reply send(uint32_t file, uint8_t function, std::string* record, const std::function<void()>& extra = {}) {
    void* area = record != nullptr ? record->data() : nullptr;
    Reply reply = send_with_area(file, function, area, [&] {
      if (record != nullptr) BldNumParm(kParmRecordLength, static_cast<uint32_t>(record->size()));
      if (extra) extra();
    });
    if (record != nullptr && reply.result == kFmOk && reply.length != 0) record->resize(reply.length);
    return reply;
  }
  // The same with the record area given as it is; `parameters` adds every
  // parameter after the function and the file id.
  Reply send_with_area(uint32_t file, uint8_t function, void* area, const std::function<void()>& parameters) {
    uint8_t buffer[512];
    InitReqMsgBuild(buffer, sizeof buffer);
    BldNumParm(kParmFunction, function);
    BldStrParm(kParmFileId, 4, &file);
    parameters();
    Reply reply;
    EXPECT_EQ(FileManager(client_, area, buffer, sizeof buffer, nullptr), kFmOk);
    if (!InitMsgScan(buffer, kFmResponse, sizeof buffer)) return reply;
    ScanErrOrInfoCode(kParmResult, &reply.result);
    ScanErrOrInfoCode(kParmInformation, &reply.information);
    ScanParmType(kParmRecordLength, nullptr, nullptr, &reply.length);
    return reply;
  }

  Reply write(uint32_t file, std::string record, bool next = false) {
    return send(file, next ? kFnWriteSequential : kFnWriteRandom, &record);
  }
  Reply rewrite(uint32_t file, std::string record, bool current = false, uint32_t options = 0) {
    uint8_t function = current ? kFnRewriteSequential : kFnRewriteRandom;
    FmWriteAnswer answer{};
    if (short_changes_ && FileManagerRewrite(client_, file, function, record.data(),
                                             static_cast<uint32_t>(record.size()), options, &answer)) {
      ++short_changes_served_;
      return {answer.result, answer.information, 0};
    }
    return send(file, function, &record, [&] { BldNumParm(kParmRewriteOptions, options); });
  }
  // DELETE by key of the record whose prime key `record` holds, or of the
  // current record. The short path's area is the record of the longest
  // length, as the record drivers' is.
  Reply erase(uint32_t file, std::string record, bool current = false, uint32_t options = 0) {
    uint8_t function = current ? kFnDeleteSequential : kFnDeleteRandom;
    FmResultCode result = 0;
    std::string area = record;
    area.resize(std::max<size_t>(area.size(), record_size_), ' ');
    if (short_changes_ && FileManagerDelete(client_, file, function, current ? nullptr : area.data(), options,
                                            &result)) {
      ++short_changes_served_;
      return {result, 0, 0};
    }
    return send(file, function, current ? nullptr : &record, [&] { BldNumParm(kParmDeleteOptions, options); });
  }
  // READ by key: `record` holds the key at its place; it receives the record.
  Reply read_key(uint32_t file, std::string& record, const std::vector<uint8_t>& key = kPrimeKey,
                 uint32_t options = kWithoutLock) {
    record.resize(record_size_, ' ');
    FmReadAnswer answer{};
    if (short_reads_ && FileManagerReadByKey(client_, file, record.data(), record_size_, options, key.data(),
                                             static_cast<uint32_t>(key.size()), &answer)) {
      return short_reply(answer, record);
    }
    return send(file, kFnReadRandom, &record, [&] {
      BldStrParm(kParmKeyOfReference, static_cast<uint32_t>(key.size()), key.data());
      BldNumParm(kParmReadOptions, options);
    });
  }
  // The answer of a READ by a short path, as `send` gives a message's.
  static Reply short_reply(const FmReadAnswer& answer, std::string& record) {
    if (answer.result == kFmOk && answer.length != 0) record.resize(answer.length);
    return {answer.result, answer.information, answer.length};
  }
  Reply read_step(uint32_t file, std::string& record, bool previous = false, uint32_t options = kWithoutLock) {
    record.assign(record_size_, ' ');
    uint8_t function = previous ? kFnReadPrevious : kFnReadNext;
    FmReadAnswer answer{};
    if (short_reads_ && FileManagerReadInSequence(client_, file, function, record.data(), record_size_, options, &answer)) {
      return short_reply(answer, record);
    }
    return send(file, function, &record, [&] { BldNumParm(kParmReadOptions, options); });
  }
  Reply start(uint32_t file, uint32_t relation, std::string record, const std::vector<uint8_t>& key = kPrimeKey) {
    record.resize(record_size_, ' ');
    return send(file, kFnStart, &record, [&] {
      BldNumParm(kParmStartRelation, relation);
      BldStrParm(kParmKeyOfReference, static_cast<uint32_t>(key.size()), key.data());
    });
  }
  Reply unlock(uint32_t file) { return send(file, kFnUnlock, nullptr); }

  // The records from the position on, in the direction asked, with the
  // result that ended the walk.
  std::vector<std::string> walk(uint32_t file, bool previous = false, FmResultCode* ended = nullptr) {
    std::vector<std::string> records;
    std::string record;
    Reply reply;
    while ((reply = read_step(file, record, previous)).result == kFmOk) records.push_back(record);
    if (ended != nullptr) *ended = reply.result;
    return records;
  }
  static std::string prime_of(const std::string& record) { return record.substr(0, 8); }
  static std::vector<std::string> primes(const std::vector<std::string>& records) {
    std::vector<std::string> keys;
    for (const std::string& record : records) keys.push_back(prime_of(record));
    return keys;
  }

  std::string contents(const std::string& name = "data.vxk") {
    std::ifstream in(scratch_.path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  uint32_t record_size_ = 40;  // the record area of READ and START
  bool short_reads_ = false;  // READ by key, next and previous by the short paths where they serve them
  bool short_changes_ = false;  // REWRITE and DELETE by the short paths where they serve them
  int short_changes_served_ = 0;  // the REWRITEs and DELETEs the short paths answered
  uint32_t extra_open_flags_ = 0;  // added to every OPEN's flags

  // Runs the engine's soundness check on an open file.
  void expect_sound(uint32_t file) {
    OpenFileRecord* record = find_open_record(file);
    ASSERT_NE(record, nullptr);
    current_file() = CurrentFile{record->file, record->open};
    VerifyReport report = verify_file();
    EXPECT_EQ(report.problem, "");
    EXPECT_EQ(report.result, kFmOk);
  }
};

// Runs every body in a process of its own, all at the same time; true when
// each body answered true. Nothing of the file manager may be open when the
// processes start: each opens its files itself.
inline bool run_in_processes(const std::vector<std::function<bool()>>& bodies) {
  std::vector<pid_t> children;
  for (const auto& body : bodies) {
    pid_t pid = fork();
    if (pid == 0) _exit(body() ? 0 : 1);
    children.push_back(pid);
  }
  bool all = true;
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    all = all && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  return all;
}

}  // namespace filekeeper::indexed
