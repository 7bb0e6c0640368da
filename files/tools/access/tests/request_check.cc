// What the utility sends the file manager and how it reads the answers:
// the parameters of OPEN for each kind of file, the key descriptions of
// keyed requests, the byte-order mark of Unicode line files, and answers
// the real file manager does not give on demand (an end met before CLOSE,
// information codes, unmapped results, failed calls). The test program
// carries the library's objects and a FileManager of its own that keeps a
// copy of every request, passes it on, and can fail the call or rewrite
// the answer.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "files/manager/filekeeper.h"
#include "files/tools/access/tests/file_access_fixture.h"
#include "testing/passed_on_file_manager.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::vector<Bytes>& requests = testing_support::passed_on().requests;
bool& fail_call = testing_support::passed_on().fail_next_call;
// When set, rewrites the answer of the next request.
std::function<void(uint8_t*)> rewrite_answer;

void rewrite_once(uint8_t* buffer, uint32_t) {
  if (!rewrite_answer) return;
  auto rewrite = std::move(rewrite_answer);
  rewrite_answer = nullptr;
  rewrite(buffer);
}

}  // namespace

extern "C" FmResultCode FileManager(FmClient* client, void* record_area, uint8_t* buffer, uint32_t capacity,
                                    const char* search_list) {
  return testing_support::pass_on_request(client, record_area, buffer, capacity, search_list);
}

namespace {
// When set, the file manager's short READ and WRITE entries decline every
// request, as they do for a logged file, and the utility sends it as a
// message.
bool decline_short_requests = false;
// When set, answers the next short READ in place of the file manager.
std::optional<FmReadAnswer> forged_short_read;
// The short READs and WRITEs passed on to the file manager.
int short_requests = 0;
}  // namespace

extern "C" int32_t FileManagerReadInSequence(FmClient* client, uint32_t file_id, uint8_t function, void* area,
                                             uint32_t length, uint32_t options, FmReadAnswer* answer) {
  static auto real =
      testing_support::file_manager_entry<decltype(&FileManagerReadInSequence)>("FileManagerReadInSequence");
  if (decline_short_requests) return 0;
  if (forged_short_read) {
    *answer = *forged_short_read;
    forged_short_read.reset();
    return 1;
  }
  ++short_requests;
  return real(client, file_id, function, area, length, options, answer);
}

extern "C" int32_t FileManagerWriteByKey(FmClient* client, uint32_t file_id, void* area, uint32_t length,
                                         FmWriteAnswer* answer) {
  static auto real =
      testing_support::file_manager_entry<decltype(&FileManagerWriteByKey)>("FileManagerWriteByKey");
  if (decline_short_requests) return 0;
  ++short_requests;
  return real(client, file_id, area, length, answer);
}

namespace {

// The parameters of a recorded request: numbers, and the bytes of each.
struct Parameters {
  std::map<int, uint32_t> numbers;
  std::map<int, Bytes> bytes;
};

Parameters parameters_of(Bytes request) {
  Parameters found;
  EXPECT_TRUE(InitMsgScan(request.data(), kFmRequest, static_cast<uint32_t>(request.size())));
  for (int id = 0; id < kFmParmIdCount; ++id) {
    uint32_t length = 0, number = 0;
    uint8_t* value = nullptr;
    if (!ScanParmType(static_cast<uint8_t>(id), &length, &value, &number)) continue;
    found.numbers[id] = number;
    found.bytes[id] = Bytes(value, value + length);
  }
  return found;
}

// An answer of our own in place of the file manager's.
void forge_answer(uint8_t* buffer, FmResultCode result, std::optional<FmResultCode> information,
                  std::optional<uint32_t> record_length) {
  InitReqMsgBuild(buffer, kFmMessageSize);
  BldErrOrInfoParm(kParmResult, result);
  if (information) BldErrOrInfoParm(kParmInformation, *information);
  if (record_length) BldNumParm(kParmRecordLength, *record_length);
  buffer[0] = kFmResponse;
}

class RequestCheck : public filetools_testing::FileAccessTest {
 protected:
  void SetUp() override {
    testing_support::passed_on().after_answer = rewrite_once;
    FileAccessTest::SetUp();
    requests.clear();
  }
  void TearDown() override {
    fail_call = false;
    rewrite_answer = nullptr;
    decline_short_requests = false;
    forged_short_read.reset();
    FileAccessTest::TearDown();
  }
  // The parameters of the request `op` sends; the call itself is failed.
  Parameters sent_by(UtilityFileBlock& file, int32_t (*op)(UtilityContext*, UtilityFileBlock*)) {
    requests.clear();
    fail_call = true;
    EXPECT_EQ(op(&context_, &file), -1);
    EXPECT_EQ(requests.size(), 1u);
    return requests.empty() ? Parameters{} : parameters_of(requests.back());
  }
};

Bytes text_bytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

TEST_F(RequestCheck, OpenDescribesEachKindOfFile) {
  struct Case {
    const char* name;
    std::function<void(UtilityFileBlock&)> setup;
    std::map<int, uint32_t> numbers;  // every parameter but the name and the key list
  };
  const Bytes parts = {4, 0x10 | 0x20, 0, 0, 3, 0x10, 4, 0, 2, 0x40, 0x10, 1};
  const Case cases[] = {
      {"record sequential input",
       [](UtilityFileBlock& f) { f.organization = kFileRecordSequential; },
       {{0, 1}, {3, 2}, {22, 0x84980}, {10, 80}, {16, 2}}},
      {"line sequential output, shared",
       [](UtilityFileBlock& f) {
         f.organization = kFileLineSequential;
         f.openMode = kOpenOutput | kOpenShared;
       },
       {{0, 1}, {3, 2}, {22, 0x486200}, {10, 80}, {16, 1}}},
      {"relative I-O",
       [](UtilityFileBlock& f) {
         f.organization = kFileRelative;
         f.openMode = kOpenInputOutput;
       },
       {{0, 1}, {3, 4}, {22, 0x8FD80}, {10, 80}}},
      {"variable record sequential extend",
       [](UtilityFileBlock& f) {
         f.organization = kFileRecordSequential;
         f.variableRecords = 1;
         f.openMode = kOpenExtend;
       },
       {{0, 1}, {3, 2}, {22, 0x4861A0}, {10, 80}, {16, 2}}},
      {"indexed input",
       [](UtilityFileBlock& f) { f.headerMaxRecordLength = 90; },
       {{0, 1}, {3, 6}, {22, 0x8C980}, {10, 90}}},
      {"indexed output replacing, from a header read before",
       [&parts](UtilityFileBlock& f) {
         f.openMode = kOpenOutput | kOpenReplaceFile;
         f.variableRecords = 1;
         f.headerMaxRecordLength = 90;
         f.headerMinRecordLength = 10;
         f.headerFlags = 0x01 | 0x02 | 0x80 | 0x18 | 0x800;
         f.largeBlockSize = 12;
         f.headerBytes104[0] = 2;
         f.headerBytes104[3] = 6;
         f.recordForm = 1;
         f.headerByte23 = 2;
         f.blockSize = 2048;
         f.headerWord40 = 20;
         f.keyCount = 2;
         f.keyPartCount = 3;
         std::memcpy(f.keyParts, parts.data(), parts.size());
       },
       {{0, 1},
        {3, 6},
        {22, 0x49E080},
        {10, 90},
        {9, 10},
        {14, 12},
        {19, 2},
        {20, 6},
        {42, 2048},
        {45, 20},
        {46, 1},
        {47, 2},
        {48, 0x18}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UtilityFileBlock& file = block("f", kFileIndexed, 80);
    file.variableRecords = 0;
    c.setup(file);
    Parameters sent = sent_by(file, FU0FLOPN);
    EXPECT_EQ(file.errorNumber, 0x80000202u);  // the call failed
    EXPECT_EQ(sent.bytes[6], text_bytes("\"" + folder_.file("f") + "\""));
    if (file.organization == kFileIndexed) {
      Bytes expected(reinterpret_cast<uint8_t*>(file.keyParts),
                     reinterpret_cast<uint8_t*>(file.keyParts) + file.keyPartCount * 4);
      EXPECT_EQ(sent.bytes[18], expected);
      sent.numbers.erase(18);
    }
    sent.numbers.erase(6);
    EXPECT_EQ(sent.numbers, c.numbers);
  }
}

TEST_F(RequestCheck, NewIndexedFileTakesTheKeysOfTheCommandLine) {
  context_.keyDefinitionCount = 4;
  context_.keyDefinitions[0] = {0x120, 4, kKeyContinues | kKeyDuplicates};
  context_.keyDefinitions[1] = {10, 2, kKeyDuplicates};
  context_.keyDefinitions[2] = {20, 6, kKeyNational};
  context_.keyDefinitions[3] = {30, 1, 0};
  UtilityFileBlock& file = block("new.idx", kFileIndexed, 400);
  file.openMode = kOpenOutput;
  Parameters sent = sent_by(file, FU0FLOPN);
  EXPECT_EQ(sent.bytes[18], (Bytes{4, 0x30, 0x20, 0x01, 2, 0x10, 10, 0, 6, 0x40, 20, 0, 1, 0, 30, 0}));
  // The defaults of a file without a header.
  EXPECT_EQ(sent.numbers[10], 400u);
  EXPECT_EQ(sent.numbers[42], 1024u);
  EXPECT_EQ(sent.numbers[45], 16u);
  EXPECT_EQ(sent.numbers.count(46) + sent.numbers.count(47) + sent.numbers.count(48), 0u);

  context_.unicodeBigEndian = 1;  // national parts of big-endian data are not marked
  sent = sent_by(file, FU0FLOPN);
  EXPECT_EQ(sent.bytes[18][9], 0x00);
}

TEST_F(RequestCheck, KeyDefinitionsTheFileManagerCannotTake) {
  struct Case {
    const char* name;
    std::vector<UtilityKeyDefinition> definitions;
    uint32_t error;
    uint8_t key;
  };
  std::vector<UtilityKeyDefinition> long_key(255, UtilityKeyDefinition{0, 1, kKeyContinues});
  long_key.back().flags = 0;
  std::vector<UtilityKeyDefinition> many_keys(127, UtilityKeyDefinition{0, 1, 0});
  std::vector<UtilityKeyDefinition> most_keys(126, UtilityKeyDefinition{0, 1, 0});
  const Case cases[] = {
      {"a part of 255 bytes", {{0, 4, 0}, {4, 255, 0}}, 57, 1},
      {"255 parts in one key", long_key, 57, 0},
      {"an offset beyond 16 bits", {{0x10000, 4, 0}}, 57, 0},
      {"127 keys", many_keys, 65, 127 & 0x0F},
      {"126 keys", most_keys, 0x80000202, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    context_.keyDefinitionCount = static_cast<int32_t>(c.definitions.size());
    std::copy(c.definitions.begin(), c.definitions.end(), context_.keyDefinitions);
    UtilityFileBlock& file = block("keys.idx", kFileIndexed, 400);
    file.openMode = kOpenOutput;
    requests.clear();
    fail_call = true;
    EXPECT_EQ(FU0FLOPN(&context_, &file), -1);
    fail_call = false;
    EXPECT_EQ(file.errorNumber, c.error);
    EXPECT_EQ(file.errorKeyNumber, c.key);
    EXPECT_EQ(requests.size(), c.error == 0x80000202 ? 1u : 0u);  // refused before anything was sent
  }
}

TEST_F(RequestCheck, UnicodeLineFilesAnnounceTheirByteOrderMark) {
  struct Case {
    const char* name;
    const char* content;  // null: no file
    size_t size;
    uint8_t big_endian;
    uint8_t open_mode;
    uint8_t override_mark;
    uint32_t kind;
  };
  const Case cases[] = {
      {"UTF-8 mark", "\xEF\xBB\xBFx", 4, 0, kOpenInput, 0, 6},
      {"little-endian mark", "\xFF\xFEx\0", 4, 0, kOpenInput, 0, 4},
      {"little-endian mark, two bytes only", "\xFF\xFE", 2, 0, kOpenExtend, 0, 4},
      {"big-endian mark", "\xFE\xFFx\0", 4, 1, kOpenInputOutput, 0, 0x84},
      {"big-endian mark, little-endian wanted", "\xFE\xFFx\0", 4, 0, kOpenInput, 0, 0},
      {"no mark", "abc", 3, 0, kOpenInput, 0, 0},
      {"empty file", "", 0, 0, kOpenInput, 0, 0},
      {"no file", nullptr, 0, 0, kOpenInput, 0, 0},
      {"output", "\xEF\xBB\xBF", 3, 0, kOpenOutput, 0, 4},
      {"mark forced", "\xEF\xBB\xBF", 3, 0, kOpenInput, 1, 4},
  };
  context_.codeSet = 4;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UtilityFileBlock& file = block("u.txt", kFileLineSequential, 20);
    std::remove(file.fileName);
    if (c.content != nullptr) std::ofstream(file.fileName, std::ios::binary).write(c.content, c.size);
    context_.unicodeBigEndian = c.big_endian;
    file.openMode = c.open_mode;
    file.bomOverride = c.override_mark;
    Parameters sent = sent_by(file, FU0FLOPN);
    EXPECT_EQ(sent.numbers[53], c.kind);
  }
  context_.codeSet = 1;
  UtilityFileBlock& file = block("u.txt", kFileLineSequential, 20);
  EXPECT_EQ(sent_by(file, FU0FLOPN).numbers.count(53), 0u);
}

// Key parts 0-1 (key 0), 2-3 (key 1, part 2 continued), 4 (key 2).
UtilityFileBlock& with_three_keys(UtilityFileBlock& file) {
  const uint8_t numbers[] = {0, 0, 1, 1, 2};
  const UtilityKeyPart parts[] = {
      {4, 0x20, 0, 0}, {2, 0, 4, 0}, {3, 0x20, 10, 0}, {5, 0x10, 0x34, 0x12}, {1, 0, 20, 0}};
  std::memcpy(file.partKeyNumber, numbers, sizeof numbers);
  std::memcpy(file.keyParts, parts, sizeof parts);
  file.keyPartCount = 5;
  file.keyCount = 3;
  file.openState = kStateOpen;
  file.fileIdLength = 4;
  std::memcpy(file.fileId, "\x01\x02\x03\x04", 4);
  file.accessMode = kAccessKeyed;
  return file;
}

TEST_F(RequestCheck, KeyedRequestsDescribeTheirKey) {
  UtilityFileBlock& file = with_three_keys(block("k.idx", kFileIndexed, 40));
  file.keyOfReference = 1;
  Parameters read = sent_by(file, FU0FLRED);
  EXPECT_EQ(read.numbers[0], kFnReadRandom);
  EXPECT_EQ(read.bytes[5], (Bytes{1, 2, 3, 4}));
  EXPECT_EQ(read.numbers[25], 0x82u);
  EXPECT_EQ(read.numbers[30], 40u);
  EXPECT_EQ(read.bytes[32], (Bytes{1, 10, 0, 3, 0x34, 0x12, 5}));
  EXPECT_EQ(file.errorNumber, 0x80000402u);

  Parameters deleted = sent_by(file, FU0FLDEL);
  EXPECT_EQ(deleted.numbers[0], kFnDeleteRandom);
  EXPECT_EQ(deleted.numbers[28], 2u);
  EXPECT_EQ(deleted.bytes[32], (Bytes{0, 0, 0, 4, 4, 0, 2}));

  file.startCondition = kStartNotGreater;
  Parameters started = sent_by(file, FU0FLSTR);
  EXPECT_EQ(started.numbers[24], 0x64u);
  EXPECT_EQ(started.bytes[32], (Bytes{1, 10, 0, 3, 0x34, 0x12, 5}));
  file.startKeyLength = 2;  // the first part covers it
  EXPECT_EQ(sent_by(file, FU0FLSTR).bytes[32], (Bytes{1, 10, 0, 3}));
  file.keyOfReference = 2;
  file.startKeyLength = 0;
  EXPECT_EQ(sent_by(file, FU0FLSTR).bytes[32], (Bytes{2, 20, 0, 1}));

  // A block without key parts names the key number alone.
  file.keyPartCount = 0;
  EXPECT_EQ(sent_by(file, FU0FLDEL).bytes[32], (Bytes{0}));
  file.keyPartCount = 5;

  // Sequential access names no key; a relative file names its record.
  file.accessMode = kAccessBackward;
  Parameters previous = sent_by(file, FU0FLRED);
  EXPECT_EQ(previous.numbers[0], kFnReadPrevious);
  EXPECT_EQ(previous.bytes.count(32), 0u);
  UtilityFileBlock& relative = with_three_keys(block("k.rel", kFileRelative, 40));
  relative.relativeRecordNumber = 77;
  for (auto op : {FU0FLRED, FU0FLWTE, FU0FLRWT, FU0FLDEL}) {
    Parameters sent = sent_by(relative, op);
    EXPECT_EQ(sent.numbers[31], 77u);
    EXPECT_EQ(sent.numbers[3], 4u);
    EXPECT_EQ(sent.bytes.count(32), 0u);
  }
  relative.startCondition = kStartNotGreater;
  EXPECT_EQ(sent_by(relative, FU0FLSTR).numbers[24], 0x60u);
  // DELETE and START name every organization but relative as indexed.
  UtilityFileBlock& lines = with_three_keys(block("k.txt", kFileLineSequential, 40));
  lines.accessMode = kAccessForward;
  EXPECT_EQ(sent_by(lines, FU0FLDEL).numbers[3], 6u);
  EXPECT_EQ(sent_by(lines, FU0FLWTE).numbers[3], 2u);
}

TEST_F(RequestCheck, AnswersTheFileManagerGivesRarely) {
  UtilityFileBlock& file = block("a.dat", kFileRecordSequential, 8);
  ASSERT_EQ(open(file, kOpenOutput), 0);
  ASSERT_EQ(write(file, "12345678"), 0);
  ASSERT_EQ(FU0FLCLS(&context_, &file), 0);
  ASSERT_EQ(open(file, kOpenInput), 0);

  struct Case {
    const char* name;
    FmResultCode result;
    std::optional<FmResultCode> information;
    std::optional<uint32_t> record_length;
    int32_t outcome;
    uint32_t error;
    uint32_t length;  // recordLength afterwards
  };
  const Case reads[] = {
      {"a record", 0, std::nullopt, 5, 0, 0, 5},
      {"information 0x99", 0, 0x0199, 5, -1, 257, 0},
      {"a record cut", 0, 0x0697, 5, -1, 258, 8},
      {"a record cut, other class", 0, 0x0604, 5, -1, 258, 8},
      {"other information", 0, 0x0504, 5, 0, 0, 5},
      {"no record length", 0, std::nullopt, std::nullopt, -1, 0x80000403, 0},
      {"an unmapped result", 0x0055, std::nullopt, std::nullopt, -1, 0x80000406, 0},
  };
  // The same answers by a message and by the short READ (whose answer
  // always has a length: 0 with a failure).
  for (bool by_message : {true, false}) {
    decline_short_requests = by_message;
    for (const Case& c : reads) {
      if (!by_message && c.result == 0 && !c.record_length) continue;
      SCOPED_TRACE(std::string(c.name) + (by_message ? ", message" : ", short READ"));
      file.errorNumber = 0;
      file.recordLength = 0;
      if (by_message) {
        rewrite_answer = [&c](uint8_t* buffer) { forge_answer(buffer, c.result, c.information, c.record_length); };
      } else {
        forged_short_read = FmReadAnswer{c.result, c.information.value_or(0), c.record_length.value_or(0)};
      }
      EXPECT_EQ(FU0FLRED(&context_, &file), c.outcome);
      EXPECT_EQ(file.errorNumber, c.error);
      EXPECT_EQ(file.recordLength, c.length);
    }
  }
  decline_short_requests = true;
  rewrite_answer = [](uint8_t* buffer) { buffer[0] = kFmRequest; };
  EXPECT_EQ(FU0FLRED(&context_, &file), -1);
  EXPECT_EQ(file.errorNumber, 0x80000403u);
  rewrite_answer = [](uint8_t* buffer) { forge_answer(buffer, 0x0055, std::nullopt, std::nullopt); };
  EXPECT_EQ(FU0FLWTE(&context_, &file), -1);
  EXPECT_EQ(file.errorNumber, 0x80000504u);

  // A CLOSE answered "boundary" after the end was met succeeds; without the
  // end it fails.
  file.openState = kStateOpen | kStateEndMet;
  rewrite_answer = [](uint8_t* buffer) { forge_answer(buffer, 0x0034, std::nullopt, std::nullopt); };
  EXPECT_EQ(FU0FLCLS(&context_, &file), 0);
  EXPECT_EQ(file.errorNumber, 0u);
  EXPECT_EQ(file.openState, kStateClosed);
  file.openState = kStateOpen;
  rewrite_answer = [](uint8_t* buffer) { forge_answer(buffer, 0x0024, std::nullopt, std::nullopt); };
  EXPECT_EQ(FU0FLCLS(&context_, &file), -1);
  EXPECT_EQ(file.errorNumber, 1u);
  EXPECT_EQ(file.openState, kStateClosed);
  rewrite_answer = [](uint8_t* buffer) { forge_answer(buffer, 0x0055, std::nullopt, std::nullopt); };
  EXPECT_EQ(FU0FLCLS(&context_, &file), -1);
  EXPECT_EQ(file.errorNumber, 0x80000304u);
}

// A load's and an unload's records go without a message: WRITE by key and
// READ next of a sequential and an indexed file, by the file manager's
// short requests; a file whose requests the file manager declines (as for
// a logged file) is sent the same requests as messages.
TEST_F(RequestCheck, RecordsOfOpenFilesGoWithoutAMessage) {
  context_.keyDefinitionCount = 1;
  context_.keyDefinitions[0] = {0, 4, 0};
  for (bool declined : {false, true}) {
    SCOPED_TRACE(declined ? "declined" : "short");
    decline_short_requests = declined;
    std::string name = declined ? "m" : "s";
    UtilityFileBlock& sequential = block(name + ".dat", kFileRecordSequential, 9, 1);
    ASSERT_EQ(open(sequential, kOpenOutput), 0);
    for (const char* record : {"0003c", "0001aaaaa", "0002bb"}) ASSERT_EQ(write(sequential, record), 0);
    ASSERT_EQ(FU0FLCLS(&context_, &sequential), 0);
    UtilityFileBlock& indexed = block(name + ".idx", kFileIndexed, 9, 1);
    ASSERT_EQ(open(indexed, kOpenOutput, kAccessKeyed), 0);
    ASSERT_EQ(open(sequential, kOpenInput), 0);
    requests.clear();
    short_requests = 0;
    std::vector<std::string> loaded;
    for (std::string record = read(sequential); record[0] != '!'; record = read(sequential)) {
      loaded.push_back(record);
      indexed.recordLength = static_cast<uint32_t>(record.size());
      ASSERT_EQ(FU0FLWTE(&context_, &indexed), 0) << indexed.errorNumber;
    }
    EXPECT_EQ(loaded, (std::vector<std::string>{"0003c", "0001aaaaa", "0002bb"}));
    EXPECT_EQ(write(indexed, "0002x"), -1);
    EXPECT_EQ(indexed.errorNumber, 263u);  // the duplicate's answer, mapped as the message's
    // Four READs (the last meets the end) and four WRITEs.
    EXPECT_EQ(requests.size(), declined ? 8u : 0u);
    EXPECT_EQ(short_requests, declined ? 0 : 8);
    ASSERT_EQ(FU0FLCLS(&context_, &sequential), 0);
    ASSERT_EQ(FU0FLCLS(&context_, &indexed), 0);
    UtilityFileBlock& unloaded = block(name + ".idx", kFileIndexed, 9, 1);
    ASSERT_EQ(FU0GETIX(&context_, &unloaded), 0);
    ASSERT_EQ(open(unloaded, kOpenInput), 0);
    requests.clear();
    EXPECT_EQ(read_all(unloaded), (std::vector<std::string>{"0001aaaaa", "0002bb", "0003c", "!259"}));
    EXPECT_EQ(requests.size(), declined ? 4u : 0u);
    ASSERT_EQ(FU0FLCLS(&context_, &unloaded), 0);
  }
}

TEST_F(RequestCheck, BlocksAndAnswersThatDoNotFit) {
  UtilityFileBlock& file = block("n.dat", kFileRecordSequential, 4);
  for (int16_t length : {int16_t{-1}, int16_t{1040}}) {
    file.fileNameLength = length;
    requests.clear();
    EXPECT_EQ(FU0FLOPN(&context_, &file), -1);
    EXPECT_EQ(file.errorNumber, 0x80000201u);
    EXPECT_TRUE(requests.empty());
  }
  file.fileNameLength = static_cast<int16_t>(std::strlen(file.fileName));
  file.openMode = kOpenOutput;
  rewrite_answer = [](uint8_t* buffer) {
    forge_answer(buffer, 0, std::nullopt, std::nullopt);
    buffer[0] = kFmRequest;  // the builders append to a request only
    BldStrParm(kParmFileId, 9, "123456789");
    buffer[0] = kFmResponse;
  };
  EXPECT_EQ(FU0FLOPN(&context_, &file), -1);
  EXPECT_EQ(file.errorNumber, 0x80000203u);  // a file id longer than the block holds
  EXPECT_EQ(file.openState, kStateClosed);
}

TEST(SessionRequests, BeginRegistersAndEndUnregisters) {
  testing_support::passed_on().after_answer = rewrite_once;
  UtilityContext context{};
  requests.clear();
  ASSERT_EQ(FU0FLENV(&context, 0), 0);
  ASSERT_NE(context.messageBuffer, nullptr);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(parameters_of(requests[0]).numbers, (std::map<int, uint32_t>{{0, 16}, {19, 2}, {34, 5}, {35, 1}}));
  ASSERT_EQ(FU0FLENV(&context, 1), 0);
  EXPECT_EQ(context.messageBuffer, nullptr);
  EXPECT_EQ(context.client, nullptr);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(parameters_of(requests[1]).numbers, (std::map<int, uint32_t>{{0, 17}}));
  // A refused registration fails the begin and keeps what it had.
  fail_call = true;
  EXPECT_EQ(FU0FLENV(&context, 0), -1);
  EXPECT_NE(context.client, nullptr);
  EXPECT_NE(context.messageBuffer, nullptr);
  fail_call = false;
  EXPECT_EQ(FU0FLENV(&context, 2), -1);
  void* buffer = context.messageBuffer;
  FU0MEMO(&context, 3, 0, &buffer);
  EXPECT_EQ(TermFileManager(context.client), kFmOk);
}

}  // namespace
