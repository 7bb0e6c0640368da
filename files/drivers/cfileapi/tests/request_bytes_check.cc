// What travels between the API and the file manager: the bytes of the
// OPEN, keyed READ and START requests, answers that cannot be used, the
// answer behind a status, and READ next and previous of indexed files
// without a message giving what the message gives. The test program
// carries the library's objects and a FileManager of its own, which keeps
// a copy of every request and the result code of its answer, passes it on
// to the file manager's, and can fail the call or replace the answer.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "files/drivers/cfileapi/cfa_state.h"
#include "files/drivers/cfileapi/tests/scratch_folder_test.h"
#include "testing/passed_on_file_manager.h"

namespace {

std::vector<std::vector<uint8_t>>& requests = testing_support::passed_on().requests;
// The next call fails without an answer.
bool& fail_call = testing_support::passed_on().fail_next_call;
// The result code (parameter 1) of each request's answer, beside it.
std::vector<FmResultCode> results;
// When set, the answer of the next request: the file manager's own answer
// replaced by these bytes.
std::vector<uint8_t> forged_answer;

void note_answer(uint8_t* buffer, uint32_t capacity) {
  FmResultCode result = 0xFFFFFFFF;
  if (InitMsgScan(buffer, kFmResponse, capacity)) ScanErrOrInfoCode(kParmResult, &result);
  results.resize(requests.size() - 1);
  results.push_back(result);
  if (!forged_answer.empty()) {
    std::memcpy(buffer, forged_answer.data(), forged_answer.size());
    forged_answer.clear();
  }
}

}  // namespace

extern "C" FmResultCode FileManager(FmClient* client, void* record_area, uint8_t* buffer, uint32_t capacity,
                                    const char* search_list) {
  return testing_support::pass_on_request(client, record_area, buffer, capacity, search_list);
}

namespace {
// When set, the file manager's short READ entries decline every READ, as
// they do for a logged file, and the API sends the READ as a message.
bool decline_short_reads = false;
// The record length, read options and key description the last READ by
// key without a message was given.
struct ShortKeyedRead {
  uint32_t length = 0, options = 0;
  std::vector<uint8_t> key;
} last_short_keyed_read;
}  // namespace

extern "C" int32_t FileManagerReadInSequence(FmClient* client, uint32_t file_id, uint8_t function, void* area,
                                             uint32_t length, uint32_t options, FmReadAnswer* answer) {
  static auto real =
      testing_support::file_manager_entry<decltype(&FileManagerReadInSequence)>("FileManagerReadInSequence");
  if (decline_short_reads) return 0;
  return real(client, file_id, function, area, length, options, answer);
}

extern "C" int32_t FileManagerReadByKey(FmClient* client, uint32_t file_id, void* area, uint32_t length,
                                        uint32_t options, const uint8_t* key, uint32_t key_length,
                                        FmReadAnswer* answer) {
  static auto real =
      testing_support::file_manager_entry<decltype(&FileManagerReadByKey)>("FileManagerReadByKey");
  last_short_keyed_read = {length, options, std::vector<uint8_t>(key, key + key_length)};
  if (decline_short_reads) return 0;
  return real(client, file_id, area, length, options, key, key_length, answer);
}

namespace {
// When set, the file manager's short REWRITE and DELETE entries decline
// every change, and the API sends it as a message.
bool decline_short_changes = false;
}  // namespace

extern "C" int32_t FileManagerRewrite(FmClient* client, uint32_t file_id, uint8_t function, void* area,
                                      uint32_t length, uint32_t options, FmWriteAnswer* answer) {
  static auto real = testing_support::file_manager_entry<decltype(&FileManagerRewrite)>("FileManagerRewrite");
  if (decline_short_changes) return 0;
  return real(client, file_id, function, area, length, options, answer);
}

extern "C" int32_t FileManagerDelete(FmClient* client, uint32_t file_id, uint8_t function, void* area,
                                     uint32_t options, FmResultCode* result) {
  static auto real = testing_support::file_manager_entry<decltype(&FileManagerDelete)>("FileManagerDelete");
  if (decline_short_changes) return 0;
  return real(client, file_id, function, area, options, result);
}

namespace {

using Bytes = std::vector<uint8_t>;

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }
// A request: type 1, the long length form, then the parameters.
Bytes request(const Bytes& parameters) {
  return Bytes{1, 0xFF, static_cast<uint8_t>(parameters.size()), static_cast<uint8_t>(parameters.size() >> 8)} +
         parameters;
}
Bytes file_id_of(int32_t handle) {
  int32_t id = cfileapi::session().handles[handle]->file_id;
  return Bytes{static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8), static_cast<uint8_t>(id >> 16),
               static_cast<uint8_t>(id >> 24)};
}

class RequestBytesTest : public cfileapi_tests::ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    requests.clear();
    results.clear();
    testing_support::passed_on().after_answer = note_answer;
  }
  void TearDown() override {
    cobfa_closeall();
    ScratchFolderTest::TearDown();
  }
  // The answer's result code of the last request of the given function.
  static FmResultCode last_result(uint8_t function) {
    for (size_t i = requests.size(); i-- > 0;) {
      if (requests[i][4] == 0 && requests[i][6] == function && i < results.size()) return results[i];
    }
    return 0xFFFFFFFF;
  }
  // The last request of the given function.
  static Bytes last_request(uint8_t function) {
    for (auto it = requests.rbegin(); it != requests.rend(); ++it) {
      if ((*it)[4] == 0 && (*it)[6] == function) return *it;
    }
    return {};
  }
};

TEST_F(RequestBytesTest, SessionBeginsWithRegistration) {
  ASSERT_EQ(cobfa_open("r.rel", COBFA_OUTPUT | COBFA_RELATIVE | COBFA_RANDOM, nullptr, 6), 1);
  ASSERT_GE(requests.size(), 2u);
  EXPECT_EQ(requests[0], request({0, 1, 16, 19, 1, 2, 34, 1, 5, 35, 1, 1}));
}

TEST_F(RequestBytesTest, OpenOfRelativeFile) {
  ASSERT_EQ(cobfa_open("r.rel", COBFA_OUTPUT | COBFA_RELATIVE | COBFA_RANDOM, nullptr, 6), 1);
  // OUTPUT 0x12000, random 0x8000, exclusive 0x80, always 0x80000.
  EXPECT_EQ(last_request(kFnOpen),
            request(Bytes{0, 1, 1, 3, 1, 4, 6, 5} + text("r.rel") +
                    Bytes{22, 4, 0x80, 0xA0, 0x09, 0x00, 10, 1, 6, 19, 1, 2, 20, 1, 2, 42, 2, 0x00, 0x20}));
}

TEST_F(RequestBytesTest, OpenOfLineSequentialFile) {
  ASSERT_EQ(cobfa_open("t.txt", COBFA_OUTPUT | COBFA_LINE_SEQUENTIAL | COBFA_CODE_UTF16BE, nullptr, 300), 1);
  // OUTPUT 0x12000, sequential 0x4000, 0x80, text 0x500000, 0x80000.
  EXPECT_EQ(last_request(kFnOpen), request(Bytes{0, 1, 1, 3, 1, 2, 6, 5} + text("t.txt") +
                                           Bytes{22, 4, 0x80, 0x60, 0x59, 0x00, 10, 2, 0x2C, 0x01, 16, 1,    1,
                                                 19, 1, 2,    20,   1,    2,    53, 1, 0x84, 42,   2,  0x00, 0x20}));
}

TEST_F(RequestBytesTest, OpenAndKeyedReadOfIndexedFile) {
  cobfa_shortkey primary = {COBFA_UNIQUE, 1, {{0, 4}}};
  cobfa_shortkey alternate = {COBFA_DUPLICATES, 2, {{10, 3}, {300, 2}}};
  cobfa_keydesc keys = {2, {&primary, &alternate}};
  ASSERT_EQ(cobfa_open("k.idx", COBFA_OUTPUT | COBFA_INDEXED_SHORT | COBFA_RANDOM, &keys, 400), 1);
  Bytes parts = {4, 0x00, 0, 0, 3, 0x30, 10, 0, 2, 0x10, 0x2C, 0x01};
  EXPECT_EQ(last_request(kFnOpen),
            request(Bytes{0, 1, 1, 3, 1, 6, 6, 5} + text("k.idx") +
                    Bytes{22, 4, 0x80, 0xA0, 0x09, 0x00, 10, 2, 0x90, 0x01, 19, 1, 2, 20, 1, 2, 18, 12} + parts +
                    Bytes{42, 2, 0x00, 0x04, 45, 1, 16}));
  ASSERT_EQ(cobfa_close(1), 0);

  ASSERT_EQ(cobfa_open("k.idx", COBFA_IO | COBFA_INDEXED_SHORT | COBFA_DYNAMIC | COBFA_LOCK_MANUAL, &keys, 400), 1);
  std::vector<char> record(400, ' ');
  // The READ goes to the short entry with the values the message carries;
  // where that declines, as the message.
  cobfa_rdkey(1, COBFA_WITH_LOCK, record.data(), &alternate, 0);
  EXPECT_TRUE(last_request(kFnReadRandom).empty());
  EXPECT_EQ(last_short_keyed_read.length, 400u);
  EXPECT_EQ(last_short_keyed_read.options, 0x0Au);
  EXPECT_EQ(last_short_keyed_read.key, (Bytes{1, 10, 0, 3, 0x2C, 0x01, 2}));
  decline_short_reads = true;
  cobfa_rdkey(1, COBFA_WITH_LOCK, record.data(), &alternate, 0);
  decline_short_reads = false;
  // Read flags: manual locking with lock 0x08, no wait 0x02; key 1 of 2 parts.
  EXPECT_EQ(last_request(kFnReadRandom),
            request(Bytes{0, 1, 9, 3, 1, 6, 5, 4} + file_id_of(1) +
                    Bytes{25, 1, 0x0A, 30, 2, 0x90, 0x01, 32, 7, 1, 10, 0, 3, 0x2C, 0x01, 2}));
  // A START on 4 bytes of the 5-byte alternate key cuts its second part.
  cobfa_stkey(1, COBFA_NOT_LESS, record.data(), nullptr, 2, 4);
  EXPECT_EQ(last_request(kFnStart), request(Bytes{0, 1, 7, 3, 1, 6, 5, 4} + file_id_of(1) +
                                            Bytes{24, 1, 0x30, 32, 7, 1, 10, 0, 3, 0x2C, 0x01, 1}));
}

// Answers that cannot be used end a READ at its failure place.
TEST_F(RequestBytesTest, ReadAnswersThatCannotBeUsed) {
  struct Case {
    std::vector<uint8_t> answer;  // empty: the call itself fails
    int place;
    int status;
    int error;
  };
  const Case cases[] = {
      {{}, 64, 90, 999},
      {{1, 0xFF, 0, 0}, 66, 90, 999},                     // not an answer
      {{2, 0xFF, 0, 0}, 67, 90, 999},                     // no result code
      {{2, 0xFF, 4, 0, 1, 2, 0x77, 0x0F}, 176, 90, 999},  // a code in no table
      {{2, 0xFF, 4, 0, 1, 2, 0x23, 0x00}, 1, 23, 111},
      {{2, 0xFF, 3, 0, 1, 1, 0}, 69, 90, 999},  // a relative READ next without its number
  };
  ASSERT_EQ(cobfa_open("p.rel", COBFA_OUTPUT | COBFA_RELATIVE | COBFA_RANDOM, nullptr, 6), 1);
  ASSERT_EQ(cobfa_wrrec(1, "rec-01", 6, 1), 0);
  ASSERT_EQ(cobfa_close(1), 0);
  ASSERT_EQ(cobfa_open("p.rel", COBFA_INPUT | COBFA_RELATIVE | COBFA_DYNAMIC, nullptr, 6), 1);
  char record[6];
  for (const Case& c : cases) {
    ASSERT_EQ(cobfa_strec(1, COBFA_EQUAL, 1), 0);
    if (c.answer.empty()) fail_call = true;
    forged_answer = c.answer;
    EXPECT_EQ(cobfa_rdnext(1, 0, record), -1) << c.place;
    EXPECT_EQ(cobfa_statx(0), c.place);
    EXPECT_EQ(cobfa_stat(), c.status) << c.place;
    EXPECT_EQ(cobfa_errno(), c.error) << c.place;
  }
}

TEST_F(RequestBytesTest, OpenAnswerWithoutFileId) {
  // The session is begun by a first OPEN that stays open; the next OPEN's
  // answer is forged.
  ASSERT_EQ(cobfa_open("p.rel", COBFA_OUTPUT | COBFA_RELATIVE | COBFA_RANDOM, nullptr, 6), 1);
  forged_answer = {2, 0xFF, 3, 0, 1, 1, 0};
  ASSERT_EQ(cobfa_open("q.rel", COBFA_OUTPUT | COBFA_RELATIVE | COBFA_RANDOM, nullptr, 6), -1);
  EXPECT_EQ(cobfa_statx(0), 36);
  EXPECT_EQ(cobfa_errno(), 999);
}

// A file that cannot grow: the WRITE that meets the limit reports the
// boundary violation (34), and every record written before it is in the
// file, so the file manager's CLOSE has nothing left that fails. A CLOSE
// whose answer meets the violation again (the answer forged here) ends
// with 00.
TEST_F(RequestBytesTest, CloseAfterBoundaryViolation) {
  ASSERT_EQ(cobfa_open("full.dat", COBFA_OUTPUT, nullptr, 100), 1);
  rlimit saved{}, small{};
  getrlimit(RLIMIT_FSIZE, &saved);
  small = saved;
  small.rlim_cur = 1000;
  signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  std::string record(100, 'r');
  int written = 0;
  while (written < 100 && cobfa_wrnext(1, record.data(), 100) == 0) ++written;
  EXPECT_EQ(written, 10);
  EXPECT_EQ(cobfa_stat(), 34);
  EXPECT_EQ(cobfa_errno(), COBFA_ERR_BOUNDARY);
  EXPECT_EQ(last_result(kFnWriteSequential) & 0xFF, 0x24u);
  forged_answer = {2, 0xFF, 4, 0, 1, 2, 0x24, 0x00};
  EXPECT_EQ(cobfa_close(1), 0);
  EXPECT_EQ(cobfa_stat(), 0);
  EXPECT_EQ(last_result(kFnClose), kFmOk);
  setrlimit(RLIMIT_FSIZE, &saved);
  struct stat status{};
  ASSERT_EQ(stat("full.dat", &status), 0);
  EXPECT_EQ(status.st_size, 1000);
}

// READ next, previous and by key of an indexed file go by the file
// manager's short entries, without a message, and leave the same outcome as
// the message does (the file manager declines the short entries for a
// logged file): every call's result, status block, error, record length
// and record, over duplicates (02), a record locked by another handle (99,
// position kept), a key not found (23), the end (10), no next position
// (46), a reverse START and variable records.
TEST_F(RequestBytesTest, ReadsWithoutMessageGiveTheMessagesOutcome) {
  cobfa_shortkey primary = {COBFA_UNIQUE, 1, {{0, 4}}};
  cobfa_shortkey alternate = {COBFA_DUPLICATES, 1, {{4, 2}}};
  cobfa_keydesc keys = {2, {&primary, &alternate}};
  const uint32_t shared = COBFA_IO | COBFA_INDEXED_SHORT | COBFA_DYNAMIC | COBFA_LOCK_MANUAL | COBFA_VARIABLE;
  ASSERT_EQ(cobfa_open("v.idx", COBFA_OUTPUT | COBFA_INDEXED_SHORT | COBFA_RANDOM | COBFA_VARIABLE, &keys, 12), 1);
  for (const char* r : {"0001aa-one", "0002bb", "0003aa-three", "0004cc-4", "0005bb-five"}) {
    ASSERT_EQ(cobfa_wrkey(1, r, static_cast<int32_t>(std::strlen(r))), 0) << r;
  }
  ASSERT_EQ(cobfa_close(1), 0);

  struct Outcome {
    int32_t result, error, length;
    std::vector<int32_t> status;
    std::string record;
    bool operator==(const Outcome&) const = default;
  };
  auto run = [&](bool declined) {
    decline_short_reads = declined;
    requests.clear();
    std::vector<Outcome> outcomes;
    char record[13];
    auto note = [&](int32_t result) {
      Outcome o{result, cobfa_errno(), cobfa_reclen(), {}, std::string(record, sizeof record)};
      for (uint32_t n = 0; n < 7; ++n) o.status.push_back(cobfa_statx(n));
      outcomes.push_back(o);
    };
    auto read = [&](uint32_t options) {
      std::memset(record, '.', sizeof record);
      note(cobfa_rdnext(1, options, record));
    };
    auto read_key = [&](const char* value, uint32_t offset, int32_t key_number, uint32_t options = COBFA_KEYED) {
      std::memset(record, '.', sizeof record);
      std::memcpy(record + offset, value, std::strlen(value));
      note(cobfa_rdkey(1, options, record, nullptr, key_number));
    };
    EXPECT_EQ(cobfa_open("v.idx", shared, &keys, 12), 1);
    EXPECT_EQ(cobfa_open("v.idx", shared, &keys, 12), 2);
    std::memcpy(record, "0003", 4);
    EXPECT_EQ(cobfa_rdkey(2, COBFA_WITH_LOCK, record, nullptr, 1), 0);
    read_key("0002", 0, 1);
    read_key("0003", 0, 1, COBFA_KEYED | COBFA_WITH_LOCK);
    read_key("0009", 0, 1);
    read_key("aa", 4, 2);
    read_key("cc", 4, 2);
    EXPECT_EQ(cobfa_stkey(1, COBFA_FIRST, nullptr, nullptr, 2, 0), 0);
    for (int n = 0; n < 2; ++n) read(COBFA_NEXT | COBFA_WITH_LOCK);
    EXPECT_EQ(cobfa_release(2), 0);
    for (int n = 0; n < 6; ++n) read(COBFA_NEXT | COBFA_WITH_LOCK);
    EXPECT_EQ(cobfa_stkey(1, COBFA_LAST, nullptr, nullptr, 1, 0), 0);
    for (int n = 0; n < 3; ++n) read(COBFA_PREVIOUS);
    EXPECT_EQ(cobfa_stkey(1, COBFA_LAST | COBFA_REVERSE, nullptr, nullptr, 1, 0), 0);
    for (int n = 0; n < 2; ++n) read(COBFA_NEXT);
    EXPECT_EQ(cobfa_closeall(), 0);
    size_t messages = 0;
    for (const auto& r : requests) {
      messages += r[4] == 0 && (r[6] == kFnReadNext || r[6] == kFnReadPrevious || r[6] == kFnReadRandom);
    }
    decline_short_reads = false;
    return std::make_pair(outcomes, messages);
  };
  auto [short_path, short_messages] = run(false);
  auto [by_message, messages] = run(true);
  EXPECT_EQ(short_messages, 0u);
  // The READ after the end is refused by the API itself (46); the keyed
  // READ of handle 2 is a message too.
  EXPECT_EQ(messages, short_path.size());
  ASSERT_EQ(short_path.size(), by_message.size());
  for (size_t n = 0; n < short_path.size(); ++n) EXPECT_TRUE(short_path[n] == by_message[n]) << "read " << n;
  // The run met each of the outcomes it is meant to compare.
  std::vector<int> statuses;
  for (const Outcome& o : short_path) statuses.push_back(10 * o.status[1] + o.status[2]);
  EXPECT_EQ(statuses, (std::vector<int>{0, 99, 23, 2, 0, 2, 99, 0, 2, 0, 0, 10, 46, 0, 0, 0, 0, 10}));
}

// REWRITE and DELETE of an indexed file, by key and of the current
// record, go by the file manager's short entries and leave the same outcome
// as the messages do: every call's result, status block and error, over a
// group taken (02), a key not found (23), a code taken (22), a record
// locked by another handle (99) and a changed prime key (21); then the
// same records are left.
TEST_F(RequestBytesTest, ChangesWithoutMessageGiveTheMessagesOutcome) {
  cobfa_shortkey primary = {COBFA_UNIQUE, 1, {{0, 4}}};
  cobfa_shortkey group = {COBFA_DUPLICATES, 1, {{4, 2}}};
  cobfa_shortkey code = {COBFA_UNIQUE, 1, {{6, 4}}};
  cobfa_keydesc keys = {3, {&primary, &group, &code}};
  const uint32_t kShared = COBFA_IO | COBFA_INDEXED_SHORT | COBFA_LOCK_MANUAL;
  struct Outcome {
    int32_t result, error;
    std::vector<int32_t> status;
    bool operator==(const Outcome&) const = default;
  };
  auto run = [&](bool declined, const char* name) {
    EXPECT_EQ(cobfa_open(name, COBFA_OUTPUT | COBFA_INDEXED_SHORT | COBFA_RANDOM, &keys, 10), 1);
    for (const char* r : {"0001aaC001", "0002bbC002", "0003aaC003", "0004ccC004", "0005bbC005", "0006ccC006"}) {
      EXPECT_EQ(cobfa_wrkey(1, r, 10), 0) << r;
    }
    EXPECT_EQ(cobfa_close(1), 0);
    decline_short_changes = declined;
    requests.clear();
    std::vector<Outcome> outcomes;
    auto note = [&](int32_t result) {
      Outcome o{result, cobfa_errno(), {}};
      for (uint32_t n = 0; n < 7; ++n) o.status.push_back(cobfa_statx(n));
      outcomes.push_back(o);
    };
    // Handle 2 keeps the record of `prime` locked while `change` runs.
    auto locked = [&](const char* prime, const std::function<int32_t()>& change) {
      char record[10];
      std::memcpy(record, prime, 4);
      EXPECT_EQ(cobfa_rdkey(2, COBFA_WITH_LOCK, record, nullptr, 1), 0);
      note(change());
      EXPECT_EQ(cobfa_release(2), 0);
    };
    EXPECT_EQ(cobfa_open(name, kShared | COBFA_DYNAMIC, &keys, 10), 1);
    EXPECT_EQ(cobfa_open(name, kShared | COBFA_DYNAMIC, &keys, 10), 2);
    note(cobfa_rewkey(1, "0002bbC102", 10));
    note(cobfa_rewkey(1, "0002aaC102", 10));
    note(cobfa_rewkey(1, "0009aaC109", 10));
    note(cobfa_rewkey(1, "0002aaC003", 10));
    locked("0003", [] { return cobfa_rewkey(1, "0003ccC103", 10); });
    note(cobfa_delkey(1, "0004"));
    note(cobfa_delkey(1, "0004"));
    locked("0005", [] { return cobfa_delkey(1, "0005"); });
    EXPECT_EQ(cobfa_closeall(), 0);
    // Of the current record, in sequential access.
    EXPECT_EQ(cobfa_open(name, kShared | COBFA_SEQUENTIAL_ACCESS, &keys, 10), 1);
    char record[10];
    EXPECT_EQ(cobfa_rdnext(1, COBFA_NEXT, record), 0);
    note(cobfa_rewcurr(1, "0007aaC107", 10));
    EXPECT_EQ(cobfa_rdnext(1, COBFA_NEXT, record), 0);
    note(cobfa_rewcurr(1, "0002ddC202", 10));
    EXPECT_EQ(cobfa_rdnext(1, COBFA_NEXT, record), 0);
    note(cobfa_delcurr(1));
    EXPECT_EQ(cobfa_closeall(), 0);
    std::string left;
    EXPECT_EQ(cobfa_open(name, COBFA_INPUT | COBFA_INDEXED_SHORT | COBFA_SEQUENTIAL_ACCESS, &keys, 10), 1);
    while (cobfa_rdnext(1, COBFA_NEXT, record) == 0) left += std::string(record, 10) + " ";
    EXPECT_EQ(cobfa_closeall(), 0);
    size_t messages = 0;
    for (const auto& r : requests) {
      messages += r[4] == 0 && (r[6] == kFnRewriteRandom || r[6] == kFnRewriteSequential ||
                                r[6] == kFnDeleteRandom || r[6] == kFnDeleteSequential);
    }
    decline_short_changes = false;
    return std::make_tuple(outcomes, messages, left);
  };
  auto [short_path, short_messages, short_left] = run(false, "s.idx");
  auto [by_message, messages, message_left] = run(true, "m.idx");
  EXPECT_EQ(short_messages, 0u);
  EXPECT_EQ(messages, short_path.size());
  ASSERT_EQ(short_path.size(), by_message.size());
  for (size_t n = 0; n < short_path.size(); ++n) EXPECT_TRUE(short_path[n] == by_message[n]) << "change " << n;
  EXPECT_EQ(short_left, message_left);
  EXPECT_EQ(short_left, "0001aaC001 0002ddC202 0005bbC005 0006ccC006 ");
  // The run met each of the outcomes it is meant to compare.
  std::vector<int> statuses;
  for (const Outcome& o : short_path) statuses.push_back(10 * o.status[1] + o.status[2]);
  EXPECT_EQ(statuses, (std::vector<int>{0, 2, 23, 22, 99, 0, 23, 99, 21, 0, 0}));
}

}  // namespace
