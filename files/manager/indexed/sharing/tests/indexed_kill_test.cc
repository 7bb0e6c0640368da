// A writer killed at random moments: a process writes, rewrites and deletes
// records of a shared indexed file and logs every request before it sends
// it and again when it is answered; the test kills it with SIGKILL after a
// random delay. A new process then opens the file (shared or exclusively,
// by turns), runs the tree verifier, scans it by every key and reads every
// record the log names: every answered request must be there, the one cut
// short whole or absent, and the OPEN must succeed. The log lies in a file
// (the writer is slower, so most kills land between requests) or in shared
// memory (more kills land inside a request).
//
// The same writer on a file it opens exclusively, with the checkpoint
// interval of the file manager set short: the file found must be the state
// after the requests up to some point, holding every request that a later
// answered request was sent at least the interval after it was answered.
//
// Seeded and bounded: a fixed number of rounds, fewer when the time budget
// runs out first.
#include <signal.h>
#include <sys/mman.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <optional>
#include <random>
#include <thread>

#include "files/manager/indexed/operations/indexed_attributes.h"
#include "files/manager/indexed/tests/indexed_requests_support.h"

namespace filekeeper::indexed {
namespace {

constexpr uint32_t kLongest = 120;
constexpr int kRequestsPerRound = 2900;  // keeps primes and codes of rounds apart
constexpr uint32_t kCodeKeyNumber = 2;

enum Request : uint32_t { kWriteRequest = 1, kRewriteRequest = 2, kDeleteRequest = 3 };
enum LogState : uint32_t { kLogEmpty = 0, kLogSent = 1, kLogAnswered = 2 };

using Clock = std::chrono::steady_clock;

struct LoggedRequest {
  uint32_t state;
  uint32_t request;
  int32_t prime;
  uint32_t length;
  uint32_t result;
  char record[kLongest];
  Clock::time_point sent;
  Clock::time_point answered;
};

using Model = std::map<int, std::string>;

void apply_request(Model& model, const LoggedRequest& entry) {
  if (entry.request == kDeleteRequest) model.erase(entry.prime);
  else model[entry.prime] = std::string(entry.record, entry.length);
}

// What the file may hold: `base` with the first k of `steps` applied, for
// any k from `first` on.
struct Models {
  Model base;
  std::vector<LoggedRequest> steps;
  size_t first = 0;
};

// The writer's log: in shared memory, or in a file it writes entry by entry.
class RequestLog {
 public:
  explicit RequestLog(bool in_memory) : in_memory_(in_memory) {
    size_t bytes = sizeof(LoggedRequest) * kRequestsPerRound;
    if (in_memory_) {
      void* area = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
      entries_ = area == MAP_FAILED ? nullptr : static_cast<LoggedRequest*>(area);
    }
  }
  ~RequestLog() {
    if (entries_ != nullptr) munmap(entries_, sizeof(LoggedRequest) * kRequestsPerRound);
  }
  bool usable() const { return !in_memory_ || entries_ != nullptr; }
  void clear() {
    // The entries are plain bytes in memory shared with the writer.
    if (in_memory_) std::memset(static_cast<void*>(entries_), 0, sizeof(LoggedRequest) * kRequestsPerRound);
    else ::unlink("requests.log");
  }
  // In the writer.
  void put(int index, const LoggedRequest& entry) {
    if (in_memory_) {
      LoggedRequest& slot = entries_[index];
      std::memcpy(&slot.request, &entry.request, sizeof entry - sizeof entry.state);
      __atomic_store_n(&slot.state, entry.state, __ATOMIC_RELEASE);
      return;
    }
    if (fd_ < 0) fd_ = ::open("requests.log", O_WRONLY | O_CREAT, 0644);
    (void)!::pwrite(fd_, &entry, sizeof entry, static_cast<off_t>(index) * sizeof entry);
  }
  // In the test, after the writer ended.
  std::vector<LoggedRequest> entries() const {
    std::vector<LoggedRequest> all;
    LoggedRequest entry;
    int fd = in_memory_ ? -1 : ::open("requests.log", O_RDONLY);
    for (int i = 0; i < kRequestsPerRound; ++i) {
      if (in_memory_) entry = entries_[i];
      else if (fd < 0 || ::pread(fd, &entry, sizeof entry, static_cast<off_t>(i) * sizeof entry) != sizeof entry) break;
      if (entry.state == kLogEmpty) break;
      all.push_back(entry);
    }
    if (fd >= 0) ::close(fd);
    return all;
  }

 private:
  bool in_memory_;
  LoggedRequest* entries_ = nullptr;
  int fd_ = -1;
};

struct Figures {
  int rounds = 0;
  int journals_left = 0;      // kills inside a change that had written over the file
  int damaged_before = 0;     // the file as the kill left it, read without its journal
  int damaged_after = 0;
  int lost_records = 0;       // answered records missing after the repair
  int lost_before = 0;        // and without it
  int cut_whole = 0;
  int cut_absent = 0;
  size_t answered = 0;        // requests answered
  size_t required = 0;        // of them, those that had to be there
  size_t kept = 0;            // of them, those the file held
};

class IndexedKillTest : public IndexedRequestsTest {
 protected:
  // Variable records up to 120 bytes in 512-byte blocks: the prime key, a
  // group key with duplicates and a unique code key.
  static IndexedFile spec(const std::string& name = "data.vxk", bool exclusive = false) {
    IndexedFile file;
    file.name = name;
    file.flags = kAllRights | kFlagVariableRecords | (exclusive ? kFlagExclusive : 0);
    file.max_record = kLongest;
    file.keys = {8, 0, 0, 0, 4, 0x10, 8, 0, 6, 0, 12, 0};
    file.block_bytes = 512;
    file.header_flags = 0;
    return file;
  }
  static std::string record_of(int prime, int code, std::mt19937& random) {
    char head[32];
    std::snprintf(head, sizeof head, "K%07dG%03u%06d", prime, static_cast<unsigned>(random() % 6), code);
    std::string record(head);
    record.resize(18 + random() % (kLongest - 18 + 1), static_cast<char>('a' + random() % 26));
    return record;
  }

  // The writer, in a process of its own: requests until it is killed.
  [[noreturn]] void writer(RequestLog& log, Model model, int round, uint32_t seed, int ready,
                           std::optional<uint32_t> checkpoint_ms) {
    if (checkpoint_ms) SetCheckpointInterval(*checkpoint_ms);
    client_ = start_client();
    Answer answer = open_file(spec("data.vxk", checkpoint_ms.has_value()));
    char started = answer.result == kFmOk ? 'y' : 'n';
    (void)!::write(ready, &started, 1);
    if (answer.result != kFmOk) _exit(2);
    std::mt19937 random(seed);
    std::vector<int> primes;
    for (const auto& [prime, record] : model) primes.push_back(prime);
    for (int i = 0; i < kRequestsPerRound; ++i) {
      LoggedRequest entry{};
      entry.state = kLogSent;
      uint32_t pick = random() % 10;
      int serial = round * kRequestsPerRound + i;
      std::string record;
      size_t victim = primes.empty() ? 0 : random() % primes.size();
      if (primes.empty() || pick < 4) {
        entry.request = kWriteRequest;
        entry.prime = serial;
        record = record_of(serial, serial, random);
      } else if (pick < 7) {
        entry.request = kRewriteRequest;
        entry.prime = primes[victim];
        // The code changes or stays, at random.
        int code = random() % 2 ? serial : std::atoi(model[entry.prime].substr(12, 6).c_str());
        record = record_of(entry.prime, code, random);
      } else {
        entry.request = kDeleteRequest;
        entry.prime = primes[victim];
        record = model[entry.prime].substr(0, 8);
      }
      entry.length = static_cast<uint32_t>(record.size());
      std::memcpy(entry.record, record.data(), record.size());
      entry.sent = Clock::now();
      log.put(i, entry);
      Reply reply = entry.request == kWriteRequest     ? write(answer.file_id, record)
                    : entry.request == kRewriteRequest ? rewrite(answer.file_id, record)
                                                       : erase(answer.file_id, record);
      entry.state = kLogAnswered;
      entry.result = reply.result;
      entry.answered = Clock::now();
      log.put(i, entry);
      if (reply.result != kFmOk) continue;
      if (entry.request == kWriteRequest) primes.push_back(entry.prime);
      if (entry.request == kDeleteRequest) {
        primes.erase(primes.begin() + static_cast<std::ptrdiff_t>(victim));
        model.erase(entry.prime);
      } else {
        model[entry.prime] = record;
      }
    }
    pause();
    _exit(0);
  }

  // Records as one key's scan meets them, from the first on.
  std::vector<std::string> scan(uint32_t file, const std::vector<uint8_t>& key) {
    if (start(file, 0x00, "", key).result != kFmOk) return {};
    return walk(file);
  }
  static bool same_records(std::vector<std::string> found, const Model& model) {
    std::vector<std::string> wanted;
    for (const auto& [prime, record] : model) wanted.push_back(record);
    std::sort(found.begin(), found.end());
    std::sort(wanted.begin(), wanted.end());
    return found == wanted;
  }
  // What a scan by `key` must show: ascending (strictly for a unique key).
  static bool in_key_order(const std::vector<std::string>& records, size_t at, size_t length, bool unique) {
    for (size_t i = 1; i < records.size(); ++i) {
      int order = records[i - 1].compare(at, length, records[i], at, length);
      if (order > 0 || (unique && order == 0)) return false;
    }
    return true;
  }

  // Opens `name` in this process and checks it against the models: the
  // number of steps of the latest model it holds, or a text that says what
  // is wrong.
  std::string check(const std::string& name, bool exclusive, const Models& models, const std::vector<int>& logged) {
    client_ = start_client();
    record_size_ = kLongest;
    Answer answer = open_file(spec(name, exclusive));
    char text[64];
    if (answer.result != kFmOk) {
      std::snprintf(text, sizeof text, "OPEN answered 0x%X", answer.result);
      return text;
    }
    OpenFileRecord* open = find_open_record(answer.file_id);
    current_file() = CurrentFile{open->file, open->open};
    VerifyReport report = verify_file();
    if (report.result != kFmOk || !report.problem.empty()) return "verifier: " + report.problem;
    std::vector<std::string> by_prime = scan(answer.file_id, kPrimeKey);
    std::optional<size_t> matched;
    Model model = models.base, required, state = models.base;
    for (size_t k = 0;; ++k) {
      if (k == models.first) required = state;
      if (k >= models.first) {
        std::vector<std::string> wanted;
        for (const auto& [prime, record] : state) wanted.push_back(record);
        if (by_prime == wanted) {
          matched = k;
          model = state;
        }
      }
      if (k == models.steps.size()) break;
      apply_request(state, models.steps[k]);
    }
    if (!matched) {
      int lost = 0;
      for (const auto& [prime, record] : required) lost += std::count(by_prime.begin(), by_prime.end(), record) == 0;
      std::snprintf(text, sizeof text, "lost %d: the prime key's scan holds none of the models", lost);
      return text;
    }
    std::vector<std::string> by_group = scan(answer.file_id, kGroupKey);
    if (!same_records(by_group, model) || !in_key_order(by_group, 8, 4, false)) return "group key scan";
    std::vector<std::string> by_code = scan(answer.file_id, key_description(kCodeKeyNumber, 12, 6));
    if (!same_records(by_code, model) || !in_key_order(by_code, 12, 6, true)) return "code key scan";
    for (int prime : logged) {
      std::string record = make_record(prime, "").substr(0, 8);
      Reply reply = read_key(answer.file_id, record);
      auto it = model.find(prime);
      bool right = it == model.end() ? reply.result == kRecordNotFound : reply.result == kFmOk && record == it->second;
      if (!right) return "READ of a logged record";
    }
    if (close(client_, answer.file_id) != kFmOk) return "CLOSE";
    return std::to_string(*matched);
  }

  // check() in a process of its own, so that this process never has the
  // file open while writers come and go.
  std::string check_in_process(const std::string& name, bool exclusive, const Models& models,
                               const std::vector<int>& logged) {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return "pipe";
    pid_t pid = fork();
    if (pid == 0) {
      std::string verdict = check(name, exclusive, models, logged);
      (void)!::write(pipe_ends[1], verdict.data(), verdict.size());
      _exit(0);
    }
    ::close(pipe_ends[1]);
    std::string verdict;
    char buffer[256];
    ssize_t got = 0;
    while ((got = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0) verdict.append(buffer, static_cast<size_t>(got));
    ::close(pipe_ends[0]);
    waitpid(pid, nullptr, 0);
    return verdict.empty() ? "the checking process ended early" : verdict;
  }

  static int lost_in(const std::string& verdict) {
    int lost = 0;
    return std::sscanf(verdict.c_str(), "lost %d", &lost) == 1 ? lost : 0;
  }

  void copy_file(const std::string& from, const std::string& to) { scratch_.write(to, contents(from)); }

  // A verdict of check(): the steps of the model found, or none.
  static std::optional<size_t> steps_in(const std::string& verdict) {
    if (verdict.empty() || verdict.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    return std::stoul(verdict);
  }

  // `checkpoint_ms`: the writer opens the file exclusively with that
  // checkpoint interval.
  Figures run_rounds(bool log_in_memory, int rounds, std::chrono::seconds budget, uint32_t seed,
                     std::optional<uint32_t> checkpoint_ms = std::nullopt) {
    Figures figures;
    RequestLog log(log_in_memory);
    EXPECT_TRUE(log.usable());
    if (!log.usable()) return figures;
    // The file, made empty by a process of its own.
    EXPECT_TRUE(run_in_processes({[&] {
      client_ = start_client();
      Answer answer = open_file(spec());
      return answer.result == kFmOk && close(client_, answer.file_id) == kFmOk;
    }}));
    std::mt19937 random(seed);
    Model model;
    auto deadline = std::chrono::steady_clock::now() + budget;
    for (int round = 0; round < rounds && std::chrono::steady_clock::now() < deadline; ++round) {
      log.clear();
      int ready[2];
      EXPECT_EQ(pipe(ready), 0);
      uint32_t writer_seed = static_cast<uint32_t>(random());
      pid_t pid = fork();
      if (pid == 0) writer(log, model, round + 1, writer_seed, ready[1], checkpoint_ms);
      char started = 'n';
      (void)!::read(ready[0], &started, 1);
      ::close(ready[0]);
      ::close(ready[1]);
      std::this_thread::sleep_for(std::chrono::microseconds(random() % 15000));
      kill(pid, SIGKILL);
      int status = 0;
      waitpid(pid, &status, 0);
      if (started != 'y') {
        ADD_FAILURE() << "round " << round << ": the writer's OPEN failed";
        ++figures.damaged_after;
        break;
      }
      ++figures.rounds;
      // The models: every answered request applied, the one cut short
      // absent or whole; with checkpoints, every request up to the last
      // one older than the interval, and any after it in order.
      std::vector<LoggedRequest> entries = log.entries();
      Models models{model, {}, 0};
      std::vector<int> logged;
      for (const LoggedRequest& entry : entries) {
        logged.push_back(entry.prime);
        EXPECT_TRUE(entry.state != kLogAnswered || entry.result == kFmOk) << "round " << round << ": a request was refused";
        if (entry.state == kLogAnswered && entry.result != kFmOk) continue;
        models.steps.push_back(entry);
      }
      bool cut = !models.steps.empty() && models.steps.back().state != kLogAnswered;
      size_t answered = models.steps.size() - (cut ? 1 : 0);
      if (!checkpoint_ms || *checkpoint_ms == 0) {
        models.first = answered;
      } else if (answered > 0) {
        Clock::time_point last_sent = models.steps[answered - 1].sent;
        auto interval = std::chrono::milliseconds(*checkpoint_ms);
        while (models.first + 1 < answered && models.steps[models.first].answered + interval <= last_sent) {
          ++models.first;
        }
      }
      figures.answered += answered;
      figures.required += models.first;
      // A side file kept from one checkpoint to the next has a void head
      // between changes: only one with its mark holds anything.
      std::ifstream journal(scratch_.path("data.vxk-journal"));
      char mark[4] = {};
      if (journal.read(mark, 4) && std::string(mark, 4) == "VXKJ") ++figures.journals_left;
      copy_file("data.vxk", "before.vxk");
      std::string before = check_in_process("before.vxk", false, models, logged);
      if (!steps_in(before)) ++figures.damaged_before;
      figures.lost_before += lost_in(before);
      std::string after = check_in_process("data.vxk", round % 2 == 1, models, logged);
      figures.lost_records += lost_in(after);
      std::optional<size_t> kept = steps_in(after);
      if (!kept) {
        ADD_FAILURE() << "round " << round << " (" << entries.size() << " requests logged): " << after;
        ++figures.damaged_after;
        break;
      }
      if (cut) ++(*kept > answered ? figures.cut_whole : figures.cut_absent);
      figures.kept += std::min(*kept, answered);
      for (size_t k = 0; k < *kept; ++k) apply_request(model, models.steps[k]);
    }
    return figures;
  }

  void expect_no_damage(bool log_in_memory, uint32_t seed, std::optional<uint32_t> checkpoint_ms = std::nullopt) {
    Figures figures = run_rounds(log_in_memory, 150, std::chrono::seconds(100), seed, checkpoint_ms);
    report(log_in_memory ? "in memory" : "on disk", figures);
    EXPECT_EQ(figures.damaged_after, 0);
    EXPECT_EQ(figures.lost_records, 0);
    EXPECT_GE(figures.rounds, 20);
  }

  static void report(const char* placement, const Figures& f) {
    std::printf("kill test, log %s: %d rounds, %d killed with a journal left, damaged before repair %d, "
                "after %d, acknowledged records lost before repair %d, after %d, request cut short found whole %d, "
                "absent %d; requests answered %zu, required %zu, kept %zu\n",
                placement, f.rounds, f.journals_left, f.damaged_before, f.damaged_after, f.lost_before, f.lost_records,
                f.cut_whole, f.cut_absent, f.answered, f.required, f.kept);
  }
};

TEST_F(IndexedKillTest, LogOnDisk) { expect_no_damage(false, 4001); }
TEST_F(IndexedKillTest, LogInMemory) { expect_no_damage(true, 4002); }
// Exclusive sessions with a checkpoint every 3 ms: a round of up to 15 ms
// meets a few, and some kills land inside one.
TEST_F(IndexedKillTest, ExclusiveLogOnDisk) { expect_no_damage(false, 4003, 3); }
TEST_F(IndexedKillTest, ExclusiveLogInMemory) { expect_no_damage(true, 4004, 3); }

}  // namespace
}  // namespace filekeeper::indexed
