// Indexed files beside Berkeley DB and SQLite: N records of 128 bytes with a
// 16-byte prime key and an 8-byte alternate key with duplicates; random
// insert, random read by key, a full scan in key order, 10% rewrites and
// 10% deletes, and the file size. Every engine gets the same cache.
//
// The indexed file runs three times: through the file manager's requests,
// as a record driver sends them on an exclusive OPEN (the figure the ratios
// compare), through the engine's functions called directly (the cost of
// the engine alone), and through the C file API (cobfa_*, the cost a C
// program sees; its file keeps the API's own block size), on request also
// through the API on a file made by the requests' OPEN and through the
// requests on a file made as the API's OPEN makes it.
// Usage: bench_indexed_files [records (1,000,000)] [folder (/tmp)] [cache MB (96)]
//                            [runs (requests,engine,cfileapi,bdb,sqlite; also cfileapi-requests-file,
//                                   requests-cfileapi-file)]
//                            [scans (1)] [reads (1)]
// Each engine's line ends with its insert rate by processor time (this
// thread's), steadier than the wall-clock rates on a shared machine.
// With more than one scan the scans of the requests and of the C file API run
// that many times over (for profiling READ next on a warm pool) and their
// rates are the means of the runs. With more than one read the random READs
// of the requests and of the C file API run that many times over, likewise.
#include <db.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <iterator>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "files/drivers/cfileapi/include/cfileapi.h"
#include "files/manager/pool/buffer_pool.h"
#include "files/manager/library/cells.h"
#include "files/manager/requests/dispatch.h"
#include "files/manager/filekeeper.h"
#include "files/manager/indexed/operations/indexed_attributes.h"
#include "files/manager/requests/open_subroutines.h"
#include "bench/decimal_digits.h"
#include "bench/file_manager_requests.h"
#include "files/manager/requests/shared_files.h"

namespace {

using namespace filekeeper;
using namespace filekeeper::indexed;
using bench_digits::put_digits;

constexpr uint32_t kRecordLength = 128;
constexpr uint32_t kPrimeLength = 16;
constexpr uint32_t kAlternateLength = 8;
const int kDispatcher = 0;
// Every engine gets the same memory for its cache of blocks or pages.
uint32_t cache_bytes = 96u << 20;
uint32_t request_scans = 1;
uint32_t request_reads = 1;

struct Timing {
  double insert = 0, read = 0, scan = 0, rewrite = 0, erase = 0;
  // The insert's processor time (of this thread): on a shared, loaded
  // machine it moves less than the wall time.
  double insert_processor = 0;
  uint64_t bytes = 0;
};

double thread_processor_seconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// With BENCH_PHASE_MARKS set, every timed phase prints its start and end
// on the monotonic clock to the standard error, so that a profile recorded
// on that clock (perf record -k CLOCK_MONOTONIC) can be cut by phase.
const bool phase_marks = std::getenv("BENCH_PHASE_MARKS") != nullptr;

double monotonic_seconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The wall time of `body`; with `processor`, its processor time there too.
double seconds(const std::function<void()>& body, double* processor = nullptr) {
  double processor_start = thread_processor_seconds();
  double mark = phase_marks ? monotonic_seconds() : 0;
  auto start = std::chrono::steady_clock::now();
  body();
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (phase_marks) std::fprintf(stderr, "phase %.6f,%.6f\n", mark, monotonic_seconds());
  if (processor != nullptr) *processor = thread_processor_seconds() - processor_start;
  return wall;
}

std::string prime_key(uint32_t i) {
  std::string text(kPrimeLength, 'K');
  // Distinct for distinct i: a multiplication modulo a prime above 10^12.
  put_digits(text.data() + 1, kPrimeLength - 1, uint64_t{i} * 2654435761ull % 1000000000039ull);
  return text;
}

std::string record_of(uint32_t i, uint32_t version) {
  std::string record = prime_key(i);
  record.resize(kRecordLength, static_cast<char>('a' + version % 26));
  record[kPrimeLength] = 'A';
  put_digits(record.data() + kPrimeLength + 1, kAlternateLength - 1, i % 1000);  // 1,000 records share each value
  return record;
}

uint64_t file_size(const std::string& path) {
  struct stat info{};
  return stat(path.c_str(), &info) == 0 ? static_cast<uint64_t>(info.st_size) : 0;
}

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "failed: %s\n", what);
    std::exit(1);
  }
}

// --- the indexed engine ---
Timing run_indexed(const std::vector<uint32_t>& order, const std::string& path) {
  Timing t;
  initialize_cells();
  os_initialize();
  check(build_pool(cache_bytes) == kFmOk, "pool");
  OsFile os{};
  prepare_os_file(os, path.c_str(), kAccessInputOutput);
  check(os_create(os) == kFmOk, "create");
  check(create_fm_file(os, 0, &kDispatcher, kOrgIndexed) == kFmOk, "file");
  check(create_fm_open(kOpenRead | kOpenWrite | kOpenRewrite | kOpenDelete) == kFmOk, "open");
  check(attach_indexed_state() == kFmOk, "state");
  std::vector<uint8_t> keys = {kPrimeLength, 0, 0, 0, kAlternateLength, 0x10, kPrimeLength, 0};
  OpenAttributes attributes;
  attributes.max_record = kRecordLength;
  attributes.key_list = std::span<const uint8_t>(keys);
  attributes.block_bytes = 4096;
  attributes.defaults.record_compression = 1;
  attributes.defaults.key_compression = 2;
  attributes.defaults.growth = 256;
  check(check_open_attributes(attributes) == kFmOk, "attributes");
  check(setup_code_set_for_create(std::nullopt) == kFmOk && setup_collating_for_create(std::nullopt) == kFmOk, "sets");
  check(fill_header_for_create(attributes) == kFmOk, "header");
  current_file().file->block_length = file_state().header.block_length;
  current_file().file->flags |= kFileRecordNumbered;
  prepare_keys();
  check(pool_geometry(3) == kFmOk, "geometry");
  file_state().pool_buffers = current_file().file->block_capacity;
  check(create_indexed_file() == kFmOk, "create file");

  // An OPEN keeps its position (the leaf found) and its current record from
  // one READ to the next, as READ NEXT needs them: the loops do the same.
  Found found;
  vxkf::DataEntry entry;
  std::vector<uint8_t> key(kPrimeLength);
  auto address_of = [&](const std::string& prime, RecordAddress& address) {
    select_key(0);
    key.assign(prime.begin(), prime.end());
    if (descend(2, key, found) != kFmOk || found.result != kValueEqual) return false;
    address = {found.block.entries[found.position].block, found.block.entries[found.position].slot};
    return true;
  };
  t.insert = seconds([&] {
    for (uint32_t i : order) {
      std::string r = record_of(i, 0);
      RecordAddress address;
      bool information = false;
      check(write_record(std::span(reinterpret_cast<const uint8_t*>(r.data()), r.size()), address, information) == kFmOk,
            "write");
    }
  }, &t.insert_processor);
  std::vector<uint8_t> area(kRecordLength);
  t.read = seconds([&] {
    for (uint32_t i : order) {
      RecordAddress address;
      uint32_t length = 0;
      check(address_of(prime_key(i), address) && locate_record(address, entry) == kFmOk &&
                read_record_bytes(entry, area, length) == kFmOk,
            "read");
    }
  });
  t.scan = seconds([&] {
    select_key(0);
    std::vector<uint8_t> lowest(kPrimeLength, 0);
    check(descend(2, lowest, found) == kFmOk, "scan start");
    uint32_t count = 0;
    do {
      uint32_t length = 0;
      const IndexEntry& leaf = found.block.entries[found.position];
      check(locate_record({leaf.block, leaf.slot}, entry) == kFmOk && read_record_bytes(entry, area, length) == kFmOk,
            "scan");
      ++count;
    } while (next_leaf_entry(found) == kFmOk);
    check(count == order.size(), "scan count");
  });
  size_t tenth = order.size() / 10;
  t.rewrite = seconds([&] {
    for (size_t n = 0; n < tenth; ++n) {
      RecordAddress address, moved;
      bool information = false;
      std::string r = record_of(order[n], 1);
      check(address_of(prime_key(order[n]), address) &&
                rewrite_record(address, std::span(reinterpret_cast<const uint8_t*>(r.data()), r.size()), moved,
                               information) == kFmOk,
            "rewrite");
    }
  });
  t.erase = seconds([&] {
    for (size_t n = tenth; n < 2 * tenth; ++n) {
      RecordAddress address;
      check(address_of(prime_key(order[n]), address) && delete_record(address) == kFmOk, "delete");
    }
  });
  check(write_header() == kFmOk && flush_blocks(kFlushWrite) == kFmOk, "flush");
  t.bytes = file_size(path);
  drop_all_blocks();
  release_fm_open();
  os_close(current_file().file->os);
  release_fm_file();
  free_pool();
  return t;
}

// --- the indexed file through the file manager's requests ---
// A record driver's side of the requests: each one built in the driver's
// buffer, sent, and its answer scanned for the result.
class RequestDriver {
 public:
  explicit RequestDriver(FmClient* client) : client_(client) {}

  // With `as_api`, the creation values the C file API's OPEN sends instead
  // (default block 1,024 bytes, growth 16, the built-in compressions): the
  // file made is the API's own, and a file the API made opens the same way.
  FmResultCode open(const std::string& path, bool as_api = false) {
    const uint8_t keys[] = {kPrimeLength, 0, 0, 0, kAlternateLength, 0x10, kPrimeLength, 0};
    InitReqMsgBuild(buffer_, sizeof buffer_);
    BldNumParm(kParmFunction, kFnOpen);
    BldNumParm(kParmOrganization, kOrgIndexed);
    BldStrParm(kParmLiteralName, static_cast<uint32_t>(path.size()), path.data());
    BldNumParm(kParmOpenFlags, kFlagExclusive | kFlagRights);
    BldNumParm(kParmMaxRecord, kRecordLength);
    BldStrParm(kParmKeyList, sizeof keys, keys);
    if (as_api) {
      BldNumParm(kParmDefaultBlock, 1024);
      BldNumParm(kParmGrowth, 16);
    } else {
      BldNumParm(kParmBlockBytes, 4096);
      BldNumParm(kParmGrowth, 256);
      BldNumParm(kParmRecordCompression, 1);
      BldNumParm(kParmKeyCompression, 2);
    }
    FmResultCode code = exchange(nullptr);
    if (code == kFmOk) ScanParmType(kParmFileId, nullptr, nullptr, &file_id_);
    return code;
  }
  FmResultCode close() {
    begin(kFnClose);
    return exchange(nullptr);
  }
  // WRITE, REWRITE and DELETE as the record drivers send them: by the
  // short entries, as a message where the file manager declines those.
  FmResultCode write(std::string& record) {
    FmWriteAnswer answer;
    if (FileManagerWriteByKey(client_, file_id_, record.data(), static_cast<uint32_t>(record.size()), &answer)) {
      return answer.result;
    }
    return with_record(kFnWriteRandom, record);
  }
  FmResultCode rewrite(std::string& record) {
    FmWriteAnswer answer;
    if (FileManagerRewrite(client_, file_id_, kFnRewriteRandom, record.data(), static_cast<uint32_t>(record.size()),
                           0, &answer)) {
      return answer.result;
    }
    return with_record(kFnRewriteRandom, record);
  }
  FmResultCode erase(std::string& record) {
    FmResultCode result;
    if (FileManagerDelete(client_, file_id_, kFnDeleteRandom, record.data(), 0, &result)) return result;
    return with_record(kFnDeleteRandom, record);
  }
  // READ by the prime key, which `record` holds at its place, as the
  // access-method layer sends it: by the short path, as a message where the
  // file manager declines that.
  FmResultCode read_key(std::string& record) {
    static const uint8_t prime[] = {0, 0, 0, kPrimeLength};
    FmReadAnswer answer;
    if (FileManagerReadByKey(client_, file_id_, record.data(), static_cast<uint32_t>(record.size()), kReadWithoutLock,
                             prime, sizeof prime, &answer)) {
      return answer.result;
    }
    begin(kFnReadRandom, record);
    BldStrParm(kParmKeyOfReference, sizeof prime, prime);
    BldNumParm(kParmReadOptions, kReadWithoutLock);
    return exchange(record.data());
  }
  // READ next as the access-method layer sends it: by the short path,
  // as a message where the file manager declines that.
  FmResultCode read_next(std::string& record) {
    FmReadAnswer answer;
    if (FileManagerReadInSequence(client_, file_id_, kFnReadNext, record.data(), static_cast<uint32_t>(record.size()),
                                  kReadWithoutLock, &answer)) {
      return answer.result;
    }
    begin(kFnReadNext, record);
    BldNumParm(kParmReadOptions, kReadWithoutLock);
    return exchange(record.data());
  }
  // START at the first record of the prime key.
  FmResultCode start_first(std::string& record) {
    static const uint8_t prime[] = {0, 0, 0, kPrimeLength};
    begin(kFnStart, record);
    BldNumParm(kParmStartRelation, 0x00);
    BldStrParm(kParmKeyOfReference, sizeof prime, prime);
    return exchange(record.data());
  }

 private:
  static constexpr uint32_t kReadWithoutLock = 0x80;

  void begin(uint8_t function) {
    InitReqMsgBuild(buffer_, sizeof buffer_);
    BldNumParm(kParmFunction, function);
    BldStrParm(kParmFileId, 4, &file_id_);
  }
  void begin(uint8_t function, const std::string& record) {
    begin(function);
    BldNumParm(kParmRecordLength, static_cast<uint32_t>(record.size()));
  }
  FmResultCode with_record(uint8_t function, std::string& record) {
    begin(function, record);
    return exchange(record.data());
  }
  FmResultCode exchange(void* area) { return bench_requests::exchange(client_, area, buffer_, sizeof buffer_); }

  FmClient* client_;
  uint32_t file_id_ = 0;
  uint8_t buffer_[512];
};

FmClient* register_client() {
  FmClient* client = InitFileManager();
  check(client != nullptr && SetPoolSize(client, cache_bytes) == kFmOk, "client");
  check(bench_requests::register_client_level(client), "register");
  return client;
}

Timing run_requests(const std::vector<uint32_t>& order, const std::string& path, bool api_file = false) {
  Timing t;
  unlink(path.c_str());
  FmClient* client = register_client();
  RequestDriver driver(client);
  check(driver.open(path, api_file) == kFmOk, "request open");
  t.insert = seconds([&] {
    for (uint32_t i : order) {
      std::string r = record_of(i, 0);
      check(driver.write(r) == kFmOk, "request write");
    }
  }, &t.insert_processor);
  std::string area(kRecordLength, ' ');
  t.read = seconds([&] {
    for (uint32_t pass = 0; pass < request_reads; ++pass) {
      for (uint32_t i : order) {
        std::string k = prime_key(i);
        std::memcpy(area.data(), k.data(), kPrimeLength);
        check(driver.read_key(area) == kFmOk && area.compare(0, kPrimeLength, k) == 0, "request read");
      }
    }
  }) / request_reads;
  t.scan = seconds([&] {
    for (uint32_t scan = 0; scan < request_scans; ++scan) {
      check(driver.start_first(area) == kFmOk, "request start");
      uint32_t count = 0;
      FmResultCode code;
      while ((code = driver.read_next(area)) == kFmOk) ++count;
      check(code == kEndOfFile && count == order.size(), "request scan");
    }
  }) / request_scans;
  size_t tenth = order.size() / 10;
  t.rewrite = seconds([&] {
    for (size_t n = 0; n < tenth; ++n) {
      std::string r = record_of(order[n], 1);
      check(driver.rewrite(r) == kFmOk, "request rewrite");
    }
  });
  t.erase = seconds([&] {
    for (size_t n = tenth; n < 2 * tenth; ++n) {
      std::string r = record_of(order[n], 0);
      check(driver.erase(r) == kFmOk, "request delete");
    }
  });
  check(driver.close() == kFmOk, "request close");
  t.bytes = file_size(path);
  check(TermFileManager(client) == kFmOk, "term");
  return t;
}

// --- the indexed file through the C file API ---
// The API sets a small buffer pool for its own session; a client of the
// benchmark registered first keeps the pool every engine gets. The API
// creates its file with its own creation values (1,024-byte blocks,
// compressed records); with `requests_file` the file is made empty first
// by the requests' OPEN (4,096-byte blocks, records as they are), so that
// the two runs differ in the calls alone.
Timing run_cfileapi(const std::vector<uint32_t>& order, const std::string& path, bool requests_file) {
  Timing t;
  unlink(path.c_str());
  FmClient* client = register_client();
  if (requests_file) {
    RequestDriver maker(client);
    check(maker.open(path) == kFmOk && maker.close() == kFmOk, "empty file");
  }
  static const cobfa_shortkey prime = {COBFA_UNIQUE, 1, {{0, kPrimeLength}}};
  static const cobfa_shortkey alternate = {COBFA_DUPLICATES, 1, {{kPrimeLength, kAlternateLength}}};
  cobfa_keydesc keys = {2, {&prime, &alternate}};
  int32_t h = cobfa_open(path.c_str(),
                         COBFA_IO | COBFA_OPTIONAL | COBFA_INDEXED_SHORT | COBFA_DYNAMIC | COBFA_LOCK_EXCLUSIVE, &keys,
                         kRecordLength);
  check(h > 0, "cfileapi open");
  t.insert = seconds([&] {
    for (uint32_t i : order) {
      std::string r = record_of(i, 0);
      check(cobfa_wrkey(h, r.data(), kRecordLength) == 0, "cfileapi write");
    }
  }, &t.insert_processor);
  std::string area(kRecordLength, ' ');
  t.read = seconds([&] {
    for (uint32_t pass = 0; pass < request_reads; ++pass) {
      for (uint32_t i : order) {
        std::string k = prime_key(i);
        std::memcpy(area.data(), k.data(), kPrimeLength);
        check(cobfa_rdkey(h, COBFA_KEYED, area.data(), nullptr, 1) == 0 && area.compare(0, kPrimeLength, k) == 0,
              "cfileapi read");
      }
    }
  }) / request_reads;
  t.scan = seconds([&] {
    for (uint32_t scan = 0; scan < request_scans; ++scan) {
      check(cobfa_stkey(h, COBFA_FIRST, nullptr, nullptr, 1, 0) == 0, "cfileapi start");
      uint32_t count = 0;
      while (cobfa_rdnext(h, COBFA_NEXT, area.data()) == 0) ++count;
      check(cobfa_stat() == 10 && count == order.size(), "cfileapi scan");
    }
  }) / request_scans;
  size_t tenth = order.size() / 10;
  t.rewrite = seconds([&] {
    for (size_t n = 0; n < tenth; ++n) {
      std::string r = record_of(order[n], 1);
      check(cobfa_rewkey(h, r.data(), kRecordLength) == 0, "cfileapi rewrite");
    }
  });
  t.erase = seconds([&] {
    for (size_t n = tenth; n < 2 * tenth; ++n) {
      std::string r = record_of(order[n], 0);
      check(cobfa_delkey(h, r.data()) == 0, "cfileapi delete");
    }
  });
  check(cobfa_close(h) == 0, "cfileapi close");
  t.bytes = file_size(path);
  check(TermFileManager(client) == kFmOk, "term");
  return t;
}

// --- Berkeley DB: a B-tree of records and a secondary B-tree with duplicates ---
int alternate_of(DB*, const DBT*, const DBT* data, DBT* result) {
  std::memset(result, 0, sizeof *result);
  result->data = static_cast<char*>(data->data) + kPrimeLength;
  result->size = kAlternateLength;
  return 0;
}

Timing run_bdb(const std::vector<uint32_t>& order, const std::string& folder) {
  Timing t;
  std::string primary_path = folder + "/bdb_primary.db", secondary_path = folder + "/bdb_alternate.db";
  DB *primary = nullptr, *secondary = nullptr;
  check(db_create(&primary, nullptr, 0) == 0 && db_create(&secondary, nullptr, 0) == 0, "bdb create");
  primary->set_cachesize(primary, 0, cache_bytes / 3 * 2, 1);
  secondary->set_cachesize(secondary, 0, cache_bytes / 3, 1);
  secondary->set_flags(secondary, DB_DUPSORT);
  check(primary->open(primary, nullptr, primary_path.c_str(), nullptr, DB_BTREE, DB_CREATE | DB_TRUNCATE, 0644) == 0,
        "bdb open");
  check(secondary->open(secondary, nullptr, secondary_path.c_str(), nullptr, DB_BTREE, DB_CREATE | DB_TRUNCATE, 0644) ==
            0,
        "bdb open 2");
  check(primary->associate(primary, nullptr, secondary, alternate_of, 0) == 0, "associate");
  auto put = [&](uint32_t i, uint32_t version) {
    std::string r = record_of(i, version);
    DBT key{}, data{};
    key.data = r.data();
    key.size = kPrimeLength;
    data.data = r.data();
    data.size = kRecordLength;
    check(primary->put(primary, nullptr, &key, &data, version == 0 ? DB_NOOVERWRITE : 0) == 0, "bdb put");
  };
  t.insert = seconds([&] {
    for (uint32_t i : order) put(i, 0);
  }, &t.insert_processor);
  char buffer[kRecordLength];
  t.read = seconds([&] {
    for (uint32_t i : order) {
      std::string k = prime_key(i);
      DBT key{}, data{};
      key.data = k.data();
      key.size = kPrimeLength;
      data.data = buffer;
      data.ulen = sizeof buffer;
      data.flags = DB_DBT_USERMEM;
      check(primary->get(primary, nullptr, &key, &data, 0) == 0, "bdb get");
    }
  });
  t.scan = seconds([&] {
    DBC* cursor = nullptr;
    primary->cursor(primary, nullptr, &cursor, 0);
    DBT key{}, data{};
    data.data = buffer;
    data.ulen = sizeof buffer;
    data.flags = DB_DBT_USERMEM;
    uint32_t count = 0;
    while (cursor->get(cursor, &key, &data, DB_NEXT) == 0) ++count;
    cursor->close(cursor);
    check(count == order.size(), "bdb scan");
  });
  size_t tenth = order.size() / 10;
  t.rewrite = seconds([&] {
    for (size_t n = 0; n < tenth; ++n) put(order[n], 1);
  });
  t.erase = seconds([&] {
    for (size_t n = tenth; n < 2 * tenth; ++n) {
      std::string k = prime_key(order[n]);
      DBT key{};
      key.data = k.data();
      key.size = kPrimeLength;
      check(primary->del(primary, nullptr, &key, 0) == 0, "bdb del");
    }
  });
  secondary->close(secondary, 0);
  primary->close(primary, 0);
  t.bytes = file_size(primary_path) + file_size(secondary_path);
  return t;
}

// --- SQLite: a WITHOUT ROWID table and an index on the alternate key ---
Timing run_sqlite(const std::vector<uint32_t>& order, const std::string& folder) {
  Timing t;
  std::string path = folder + "/sqlite.db";
  unlink(path.c_str());
  sqlite3* db = nullptr;
  check(sqlite3_open(path.c_str(), &db) == SQLITE_OK, "sqlite open");
  auto exec = [&](const char* sql) { check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK, sql); };
  std::string pragmas = "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA cache_size=-" +
                        std::to_string(cache_bytes / 1024) + ";";
  exec(pragmas.c_str());
  exec("CREATE TABLE r (k BLOB PRIMARY KEY, a BLOB NOT NULL, d BLOB NOT NULL) WITHOUT ROWID;");
  exec("CREATE INDEX ra ON r (a);");
  sqlite3_stmt *insert = nullptr, *select = nullptr, *update = nullptr, *remove = nullptr, *scan = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO r VALUES (?, ?, ?)", -1, &insert, nullptr);
  sqlite3_prepare_v2(db, "SELECT k, a, d FROM r WHERE k = ?", -1, &select, nullptr);
  sqlite3_prepare_v2(db, "UPDATE r SET a = ?2, d = ?3 WHERE k = ?1", -1, &update, nullptr);
  sqlite3_prepare_v2(db, "DELETE FROM r WHERE k = ?", -1, &remove, nullptr);
  sqlite3_prepare_v2(db, "SELECT k, a, d FROM r ORDER BY k", -1, &scan, nullptr);
  auto bind_record = [](sqlite3_stmt* statement, const std::string& r) {
    sqlite3_bind_blob(statement, 1, r.data(), kPrimeLength, SQLITE_TRANSIENT);
    sqlite3_bind_blob(statement, 2, r.data() + kPrimeLength, kAlternateLength, SQLITE_TRANSIENT);
    sqlite3_bind_blob(statement, 3, r.data() + kPrimeLength + kAlternateLength,
                      kRecordLength - kPrimeLength - kAlternateLength, SQLITE_TRANSIENT);
  };
  auto step = [&](sqlite3_stmt* statement, int expected) {
    check(sqlite3_step(statement) == expected, "sqlite step");
    sqlite3_reset(statement);
  };
  t.insert = seconds([&] {
    exec("BEGIN");
    for (uint32_t i : order) {
      bind_record(insert, record_of(i, 0));
      step(insert, SQLITE_DONE);
    }
    exec("COMMIT");
  }, &t.insert_processor);
  t.read = seconds([&] {
    for (uint32_t i : order) {
      std::string k = prime_key(i);
      sqlite3_bind_blob(select, 1, k.data(), kPrimeLength, SQLITE_STATIC);
      step(select, SQLITE_ROW);
    }
  });
  t.scan = seconds([&] {
    uint32_t count = 0;
    while (sqlite3_step(scan) == SQLITE_ROW) ++count;
    sqlite3_reset(scan);
    check(count == order.size(), "sqlite scan");
  });
  size_t tenth = order.size() / 10;
  t.rewrite = seconds([&] {
    exec("BEGIN");
    for (size_t n = 0; n < tenth; ++n) {
      bind_record(update, record_of(order[n], 1));
      step(update, SQLITE_DONE);
    }
    exec("COMMIT");
  });
  t.erase = seconds([&] {
    exec("BEGIN");
    for (size_t n = tenth; n < 2 * tenth; ++n) {
      std::string k = prime_key(order[n]);
      sqlite3_bind_blob(remove, 1, k.data(), kPrimeLength, SQLITE_TRANSIENT);
      step(remove, SQLITE_DONE);
    }
    exec("COMMIT");
  });
  for (sqlite3_stmt* s : {insert, select, update, remove, scan}) sqlite3_finalize(s);
  sqlite3_close(db);
  t.bytes = file_size(path);
  return t;
}

void report(const char* name, const Timing& t, size_t n) {
  double tenth = static_cast<double>(n / 10);
  std::printf("%-12s insert %8.0f/s  read %8.0f/s  scan %9.0f/s  rewrite %8.0f/s  delete %8.0f/s  size %6.1f MB"
              "  insert-processor %8.0f/s\n",
              name, n / t.insert, n / t.read, n / t.scan, tenth / t.rewrite, tenth / t.erase, t.bytes / 1e6,
              n / t.insert_processor);
}

// Above 1: `fast` is that many times as fast as `slow`.
void ratio(const char* fast, const Timing& f, const char* slow, const Timing& s) {
  std::printf("%-12s %s/%s speed: insert %.2f read %.2f scan %.2f rewrite %.2f delete %.2f insert-processor %.2f\n", "",
              fast, slow, s.insert / f.insert, s.read / f.read, s.scan / f.scan, s.rewrite / f.rewrite,
              s.erase / f.erase, s.insert_processor / f.insert_processor);
}

}  // namespace

int main(int argc, char** argv) {
  size_t n = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1000000;
  std::string folder = argc > 2 ? argv[2] : "/tmp";
  if (argc > 3) cache_bytes = static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 10)) << 20;
  std::vector<uint32_t> order(n);
  for (uint32_t i = 0; i < n; ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), std::mt19937(1));
  std::printf("%zu records of %u bytes, prime key %u bytes, alternate key %u bytes with duplicates; %u MB of cache each\n",
              n, kRecordLength, kPrimeLength, kAlternateLength, cache_bytes >> 20);
  std::string runs = argc > 4 ? argv[4] : "requests,engine,cfileapi,bdb,sqlite";
  if (argc > 5) request_scans = std::max(1ul, std::strtoul(argv[5], nullptr, 10));
  if (argc > 6) request_reads = std::max(1ul, std::strtoul(argv[6], nullptr, 10));
  auto wanted = [&](const char* name) { return ("," + runs + ",").find("," + std::string(name) + ",") != std::string::npos; };
  // A list that names no run would measure nothing ("1" is no run's name).
  constexpr const char* kRuns[] = {"requests", "engine", "cfileapi", "cfileapi-requests-file",
                                   "requests-cfileapi-file", "bdb", "sqlite"};
  for (size_t start = 0; start <= runs.size();) {
    size_t end = std::min(runs.find(',', start), runs.size());
    std::string name = runs.substr(start, end - start);
    if (std::none_of(std::begin(kRuns), std::end(kRuns), [&](const char* run) { return name == run; })) {
      std::fprintf(stderr,
                   "bench_indexed_files: \"%s\" is no run; runs are a comma list of requests, engine, cfileapi, "
                   "cfileapi-requests-file, requests-cfileapi-file, bdb, sqlite (for example requests,sqlite)\n",
                   name.c_str());
      return 2;
    }
    start = end + 1;
  }
  // The engine runs first, on its own pool, which it frees before the
  // file manager builds its own at the first registration.
  Timing engine, requests;
  if (wanted("engine")) engine = run_indexed(order, folder + "/indexed_engine.vxk");
  if (wanted("requests")) requests = run_requests(order, folder + "/indexed.vxk");
  if (wanted("requests")) report("requests", requests, n);
  if (wanted("engine")) report("engine", engine, n);
  if (wanted("requests") && wanted("engine")) ratio("requests", requests, "engine", engine);
  Timing api, api_on_requests_file;
  if (wanted("cfileapi")) {
    api = run_cfileapi(order, folder + "/indexed_cfileapi.vxk", false);
    report("cfileapi", api, n);
    if (wanted("requests")) ratio("cfileapi", api, "requests", requests);
  }
  // The same calls on a file of the requests' block length and record form.
  if (wanted("cfileapi-requests-file")) {
    api_on_requests_file = run_cfileapi(order, folder + "/indexed_cfileapi.vxk", true);
    report("cfileapi-rf", api_on_requests_file, n);
    if (wanted("requests")) ratio("cfileapi-rf", api_on_requests_file, "requests", requests);
  }
  // The requests on a file of the API's creation values.
  Timing requests_on_api_file;
  if (wanted("requests-cfileapi-file")) {
    requests_on_api_file = run_requests(order, folder + "/indexed_api_made.vxk", true);
    report("requests-af", requests_on_api_file, n);
    if (wanted("cfileapi")) ratio("cfileapi", api, "requests-af", requests_on_api_file);
  }
  if (wanted("bdb")) {
    Timing bdb = run_bdb(order, folder);
    report("berkeley-db", bdb, n);
    if (wanted("requests")) ratio("requests", requests, "berkeley-db", bdb);
    if (wanted("cfileapi")) ratio("cfileapi", api, "berkeley-db", bdb);
    if (wanted("cfileapi-requests-file")) ratio("cfileapi-rf", api_on_requests_file, "berkeley-db", bdb);
    if (wanted("requests-cfileapi-file")) ratio("requests-af", requests_on_api_file, "berkeley-db", bdb);
  }
  if (wanted("sqlite")) {
    Timing sqlite = run_sqlite(order, folder);
    report("sqlite", sqlite, n);
    if (wanted("requests")) ratio("requests", requests, "sqlite", sqlite);
  }
  return 0;
}
