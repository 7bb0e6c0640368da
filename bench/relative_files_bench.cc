// A relative file open exclusively, through the file manager's requests as
// a record driver sends them: N records appended (WRITE next), read by
// number in random order, rewritten in random order, then a tenth deleted
// and written again by number. Rates a second, by the wall clock and, for
// the changes, by this thread's processor time (steadier on a shared
// machine).
// Usage: bench_relative_files [records (200,000)] [folder (/tmp)] [record length (300)]
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "files/manager/filekeeper.h"
#include "files/manager/requests/open_subroutines.h"
#include "bench/file_manager_requests.h"

namespace {

using namespace filekeeper;

// Times five phases over one relative file, all on a single open: append, read, rewrite, delete
// and write by number. main shuffles the record numbers once, and the phases after the append walk
// that same order. Driver turns each operation into one request, built in its own buffer and sent
// through the registered client, with the file id from open naming the file in later requests.
// rate_of times a whole phase, and check ends the run at the first request that does not succeed.
constexpr uint32_t kRights = kFlagReadRight | kFlagWriteRight | kFlagRewriteRight | kFlagDeleteRight |
                             kFlagSequentialAccess | kFlagRandomAccess;
constexpr uint32_t kReadWithoutLock = 0x80;

// std::exit does not unwind main, so a failed run leaves its file in the folder; the unlink at the
// start of the next run with that folder removes it.
void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "failed: %s\n", what);
    std::exit(1);
  }
}

double processor_seconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

struct Rate {
  double wall = 0, processor = 0;
};

// The processor readings lie inside the wall readings. Work done on other threads shows in the
// wall rate but not in the processor rate. The body's own work, such as building records, counts
// in both.
Rate rate_of(size_t count, const std::function<void()>& body) {
  auto start = std::chrono::steady_clock::now();
  double processor = processor_seconds();
  body();
  double cpu = processor_seconds() - processor;
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return {static_cast<double>(count) / wall, static_cast<double>(count) / cpu};
}

class Driver {
 public:
  explicit Driver(FmClient* client) : client_(client) {}

  // Does not use begin, because there is no file id to send yet. The id is taken from the answer
  // left in buffer_, so it must be read before another request overwrites it.
  FmResultCode open(const std::string& path, uint32_t record_length) {
    InitReqMsgBuild(buffer_, sizeof buffer_);
    BldNumParm(kParmFunction, kFnOpen);
    BldNumParm(kParmOrganization, kOrgRelative);
    BldStrParm(kParmLiteralName, static_cast<uint32_t>(path.size()), path.data());
    BldNumParm(kParmOpenFlags, kRights | kFlagOutput | kFlagExclusive);
    BldNumParm(kParmMaxRecord, record_length);
    FmResultCode code = exchange(nullptr);
    if (code == kFmOk) ScanParmType(kParmFileId, nullptr, nullptr, &file_id_);
    return code;
  }
  FmResultCode close() {
    begin(kFnClose);
    return exchange(nullptr);
  }
  FmResultCode append(std::string& record) {
    begin(kFnWriteSequential, &record);
    return exchange(record.data());
  }
  // For a read, record is the area to be filled, and its current size goes out as the record
  // length. A delete passes null, so neither a length nor an area is sent.
  FmResultCode by_number(uint8_t function, uint32_t number, std::string* record) {
    begin(function, record);
    BldNumParm(kParmRecordNumber, number);
    if (function == kFnReadRandom) BldNumParm(kParmReadOptions, kReadWithoutLock);
    return exchange(record != nullptr ? record->data() : nullptr);
  }

 private:
  // Starts the buffer afresh, so no parameter of the previous request or its answer carries over.
  // Needs the file id that a successful open stored.
  void begin(uint8_t function, const std::string* record = nullptr) {
    InitReqMsgBuild(buffer_, sizeof buffer_);
    BldNumParm(kParmFunction, function);
    BldStrParm(kParmFileId, 4, &file_id_);
    if (record != nullptr) BldNumParm(kParmRecordLength, static_cast<uint32_t>(record->size()));
  }
  FmResultCode exchange(void* area) { return bench_requests::exchange(client_, area, buffer_, sizeof buffer_); }

  FmClient* client_;
  uint32_t file_id_ = 0;
  uint8_t buffer_[512];
};

FmClient* register_client() {
  FmClient* client = InitFileManager();
  check(client != nullptr, "client");
  check(bench_requests::register_client_level(client), "register");
  return client;
}

// The number takes ten digits, enough for the largest uint32_t, and the fill pads the rest: number
// 42, length 300 and 'b' give 0000000042 and 290 times b. A length under 10 cuts the digits.
std::string record_of(uint32_t number, uint32_t length, char fill) {
  char head[16];
  std::snprintf(head, sizeof head, "%010u", number);
  std::string record(head);
  record.resize(length, fill);
  return record;
}

}  // namespace

int main(int argc, char** argv) {
  uint32_t records = argc > 1 ? static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10)) : 200000;
  std::string folder = argc > 2 ? argv[2] : "/tmp";
  uint32_t length = argc > 3 ? static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 10)) : 300;
  std::string path = folder + "/bench_relative_files.rel";
  unlink(path.c_str());
  std::vector<uint32_t> order(records);
  // Record numbers count from 1, matching the append loop.
  std::iota(order.begin(), order.end(), 1u);
  // The fixed seed repeats the same order from run to run, so rates can be compared.
  std::shuffle(order.begin(), order.end(), std::mt19937(42));

  FmClient* client = register_client();
  Driver driver(client);
  check(driver.open(path, length) == kFmOk, "open");
  Rate append = rate_of(records, [&] {
    for (uint32_t n = 1; n <= records; ++n) {
      std::string record = record_of(n, length, 'a');
      check(driver.append(record) == kFmOk, "append");
    }
  });
  std::string area(length, ' ');
  Rate read = rate_of(records, [&] {
    for (uint32_t n : order) check(driver.by_number(kFnReadRandom, n, &area) == kFmOk, "read");
  });
  Rate rewrite = rate_of(records, [&] {
    for (uint32_t n : order) {
      std::string record = record_of(n, length, 'b');
      check(driver.by_number(kFnRewriteRandom, n, &record) == kFmOk, "rewrite");
    }
  });
  // Rounds down: 200,000 records give 20,000, and 25 give 2. Delete and write both take the first
  // tenth of order, so each write fills a number that was just deleted and must come after the
  // deletes.
  size_t tenth = records / 10;
  Rate erase = rate_of(tenth, [&] {
    for (size_t i = 0; i < tenth; ++i) check(driver.by_number(kFnDeleteRandom, order[i], nullptr) == kFmOk, "delete");
  });
  Rate write = rate_of(tenth, [&] {
    for (size_t i = 0; i < tenth; ++i) {
      std::string record = record_of(order[i], length, 'c');
      check(driver.by_number(kFnWriteRandom, order[i], &record) == kFmOk, "write");
    }
  });
  check(driver.close() == kFmOk, "close");
  check(TermFileManager(client) == kFmOk, "term");
  // The size is taken after the close and before the unlink, outside the timed phases.
  struct stat info {};
  stat(path.c_str(), &info);
  unlink(path.c_str());
  std::printf("%u records of %u bytes, exclusive\n", records, length);
  std::printf("relative  append %9.0f/s  read %9.0f/s  rewrite %9.0f/s  delete %9.0f/s  write %9.0f/s  size %6.1f MB\n",
              append.wall, read.wall, rewrite.wall, erase.wall, write.wall, static_cast<double>(info.st_size) / 1e6);
  std::printf("processor append %9.0f/s  read %9.0f/s  rewrite %9.0f/s  delete %9.0f/s  write %9.0f/s\n",
              append.processor, read.processor, rewrite.processor, erase.processor, write.processor);
  return 0;
}
