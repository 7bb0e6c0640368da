// An indexed file that cannot grow (a full disk: the process's file size
// limit, or a small file system of the test's own): the change that needs
// more room is refused, and what was written before it stays.
#include <sys/mount.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "files/manager/indexed/tests/indexed_requests_support.h"
#include "testing/small_device.h"

namespace filekeeper::indexed {
namespace {

class IndexedFullDiskTest : public IndexedRequestsTest {
 protected:
  void SetUp() override {
    IndexedRequestsTest::SetUp();
    getrlimit(RLIMIT_FSIZE, &saved_limit_);
    // Past the limit a write fails with EFBIG instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
  }
  void TearDown() override {
    setrlimit(RLIMIT_FSIZE, &saved_limit_);
    IndexedRequestsTest::TearDown();
  }
  void limit_file_size(rlim_t bytes) {
    rlimit limit = saved_limit_;
    limit.rlim_cur = bytes;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  }
  rlimit saved_limit_{};
};

// A file held by one process, its changes waiting in a pool smaller than the
// file, grows until the device is full, with a limit that falls inside a
// run of new blocks. The WRITE that finds no room answers the full device
// (as every later one does), READs go on, and the CLOSE, the device still
// full, writes what the accepted WRITEs changed: the next OPEN finds every
// record of them. Before, the new block whose write failed stayed in the
// pool as a changed block; the CLOSE failed writing it again, kept the
// change journal, and the next OPEN put the file back as it was at the
// session's OPEN, without any record the session had written.
TEST_F(IndexedFullDiskTest, WritesAcceptedBeforeTheDeviceFilledUpStayInTheFile) {
  SetCheckpointInterval(3600 * 1000);  // no checkpoint inside the test
  ASSERT_EQ(SetPoolSize(client_, 64 * 1024), kFmOk);
  IndexedFile spec;
  spec.flags |= kFlagExclusive;
  spec.block_bytes = 1024;
  constexpr int kFirst = 200;
  uint32_t file = open_ok(spec);
  for (int i = 0; i < kFirst; ++i) ASSERT_EQ(write(file, make_record(i, "AAAA")).result, kFmOk);
  ASSERT_EQ(close(client_, file), kFmOk);
  size_t whole_size = contents().size();

  file = open_ok(spec);
  // Half a block past a block boundary: the run of new blocks that meets
  // the limit is written in part.
  limit_file_size(static_cast<rlim_t>(whole_size + 16 * 1024 + 512));
  std::vector<int> accepted;
  Reply failed;
  for (int i = 0; i < 20000; ++i) {
    int prime = kFirst + i * 7919 % 20000;
    Reply reply = write(file, make_record(prime, "BBBB"));
    if (reply.result != kFmOk) {
      failed = reply;
      break;
    }
    accepted.push_back(prime);
  }
  ASSERT_NE(failed.result, kFmOk) << "the file never reached its limit";
  ASSERT_FALSE(accepted.empty());
  EXPECT_EQ(failed.result & 0xFF, 0x24u) << std::hex << failed.result;
  EXPECT_EQ(write(file, make_record(kFirst + 20000, "CCCC")).result & 0xFF, 0x24u);
  std::string record = make_record(accepted.back(), "");
  ASSERT_EQ(read_key(file, record).result, kFmOk);
  EXPECT_EQ(record, make_record(accepted.back(), "BBBB"));
  EXPECT_EQ(close(client_, file), kFmOk);

  setrlimit(RLIMIT_FSIZE, &saved_limit_);
  file = open_ok(spec);
  expect_sound(file);
  ASSERT_EQ(start(file, 0x00, "").result, kFmOk);
  EXPECT_EQ(walk(file).size(), kFirst + accepted.size());
  for (int prime : accepted) {
    std::string read = make_record(prime, "");
    ASSERT_EQ(read_key(file, read).result, kFmOk) << prime;
    EXPECT_EQ(read, make_record(prime, "BBBB"));
  }
  EXPECT_EQ(close(client_, file), kFmOk);
}

// A shared file whose writer ended without CLOSE keeps the writer's count in
// its header, which the next OPEN sets back to 0 (no live process holds the
// count) and writes, through the change journal. With no room for the
// journal that write cannot be made: an OPEN that only reads still opens
// and reads, one that wants the file to itself is not refused for the dead
// writer's count, and the file stays as it was, the count with it, until
// an OPEN with room sets it back. Before, every OPEN failed while the
// device was full.
TEST_F(IndexedFullDiskTest, AFullDeviceDoesNotKeepAReaderOutOfAFileItsWriterLeftCounted) {
  IndexedFile spec;
  spec.header_flags = 0;  // OPENs are counted from OPEN to CLOSE
  uint32_t file = open_ok(spec);
  for (int i = 0; i < 50; ++i) ASSERT_EQ(write(file, make_record(i, "AAAA")).result, kFmOk);
  ASSERT_EQ(close(client_, file), kFmOk);
  ASSERT_TRUE(run_in_processes({[&] {
    client_ = start_client();
    Answer answer = open_file(spec);
    return answer.result == kFmOk && write(answer.file_id, make_record(60, "BBBB")).result == kFmOk;
  }}));
  // The held-in-update count, header bytes 54-55 on disk.
  auto counted = [this] {
    std::string bytes = contents();
    return static_cast<uint8_t>(bytes[54]) << 8 | static_cast<uint8_t>(bytes[55]);
  };
  std::string before = contents();
  ASSERT_EQ(counted(), 1);

  limit_file_size(1);  // no file may grow: the change journal cannot take a byte
  IndexedFile reader = spec;
  for (uint32_t alone : {0u, kFlagExclusive}) {
    reader.flags = kFlagReadRight | alone;
    Answer opened = open_file(reader);
    ASSERT_EQ(opened.result, kFmOk) << std::hex << opened.result;
    ASSERT_EQ(start(opened.file_id, 0x00, "").result, kFmOk);
    EXPECT_EQ(walk(opened.file_id).size(), 51u);
    EXPECT_EQ(close(client_, opened.file_id), kFmOk);
  }
  EXPECT_EQ(contents(), before);
  EXPECT_FALSE(std::filesystem::exists(scratch_.path("data.vxk-journal")));

  setrlimit(RLIMIT_FSIZE, &saved_limit_);
  file = open_ok(spec);
  EXPECT_EQ(counted(), 1);  // the dead writer's count set back, this OPEN's own
  expect_sound(file);
  ASSERT_EQ(start(file, 0x00, "").result, kFmOk);
  EXPECT_EQ(walk(file).size(), 51u);
  EXPECT_EQ(close(client_, file), kFmOk);
}

// A session on a 192 KB device of its own that changes blocks the file had
// at its OPEN until the device is full: 600 records, CLOSE, then the OPEN
// `flags` asks for, REWRITEs of the old records (their data blocks) and
// WRITEs of new keys between and after them (their leaves, and the growth)
// until one is refused; `after` gets what was answered and the OPEN's
// spec, and judges. Skips where no mount namespace can be had.
struct FilledSession {
  std::vector<int> written, rewritten;
  FmResultCode refused = kFmOk;
  FmResultCode closed = 0xFFFFFFFF;
};

class IndexedFullDeviceSessionTest : public IndexedFullDiskTest {
 protected:
  static constexpr int kFirst = 600;

  void on_filled_device(uint32_t flags, const std::function<bool(IndexedFile&, FilledSession&)>& after) {
    const std::string device = scratch_.path("device");
    ASSERT_EQ(mkdir(device.c_str(), 0700), 0);
    std::optional<bool> sound = testing_support::on_small_device(device, 192 * 1024, [&] {
      SetCheckpointInterval(3600 * 1000);  // the whole session is one interval
      IndexedFile spec;
      spec.name = device + "/data.vxk";
      spec.flags |= flags;
      spec.block_bytes = 1024;
      uint32_t file = open_ok(spec);
      for (int i = 0; i < kFirst; ++i) {
        if (write(file, make_record(2 * i, "AAAA")).result != kFmOk) return false;
      }
      if (close(client_, file) != kFmOk) return false;
      // Free blocks a killed writer's growth left beyond the counted ones:
      // the next growth writes over them, and the journal copies them first.
      std::ofstream(spec.name, std::ios::binary | std::ios::app) << std::string(16 * 1024, '\0');

      file = open_ok(spec);
      FilledSession session;
      for (int i = 0; i < 20000 && session.refused == kFmOk; ++i) {
        int old_one = 2 * (i * 7 % kFirst);
        session.refused = rewrite(file, make_record(old_one, "RRRR")).result;
        if (session.refused != kFmOk) break;
        session.rewritten.push_back(old_one);
        int new_one = i < kFirst ? 2 * (i * 13 % kFirst) + 1 : 2 * kFirst + i;
        session.refused = write(file, make_record(new_one, "BBBB")).result;
        if (session.refused == kFmOk) session.written.push_back(new_one);
      }
      session.closed = close(client_, file);
      bool judged = after(spec, session);
      if (!judged) {
        std::fprintf(stderr, "written %zu, rewritten %zu, refused 0x%X, CLOSE 0x%X\n", session.written.size(),
                     session.rewritten.size(), session.refused, session.closed);
      }
      return judged && !::testing::Test::HasFailure();
    });
    if (!sound) GTEST_SKIP() << "no mount namespace for a file system of the test's own";
    EXPECT_TRUE(*sound);
  }

  // Whether the next OPEN finds a sound tree with the 600 records and every
  // change the session answered.
  bool every_answered_change_kept(const IndexedFile& spec, const FilledSession& session) {
    uint32_t file = open_ok(spec);
    expect_sound(file);
    if (start(file, 0x00, "").result != kFmOk || walk(file).size() != kFirst + session.written.size()) return false;
    bool kept = !session.written.empty();
    for (int prime : session.written) {
      std::string read = make_record(prime, "");
      kept = kept && read_key(file, read).result == kFmOk && read == make_record(prime, "BBBB");
    }
    for (int prime : session.rewritten) {
      std::string read = make_record(prime, "");
      kept = kept && read_key(file, read).result == kFmOk && read == make_record(prime, "RRRR");
    }
    return close(client_, file) == kFmOk && kept;
  }
};

// A file held by one process: the CLOSE must first copy the old bytes of
// the blocks the session changed into the change journal, so the change
// that leaves the journal no room for them is the one refused, as the
// device full. The CLOSE succeeds, and every WRITE and REWRITE answered is
// in the file. Before, the WRITEs went on until the data file took the last
// byte; the CLOSE then failed for want of room for the journal (status 30)
// and the next OPEN put the file back as it was at the session's OPEN.
TEST_F(IndexedFullDeviceSessionTest, TheChangeJournalKeepsRoomForWhatTheCloseMustCopy) {
  on_filled_device(kFlagExclusive, [&](IndexedFile& spec, FilledSession& session) {
    return (session.refused & 0xFF) == 0x24 && session.closed == kFmOk && every_answered_change_kept(spec, session);
  });
}

// A file shared between processes journals each change on its own: the
// change whose journal finds no room is refused as the device full (it was
// answered with the side file's system error, status 30) and undone, and
// once the device has room again the file opens with every change answered
// before.
TEST_F(IndexedFullDeviceSessionTest, ASharedFileRefusesTheChangeItsJournalHasNoRoomFor) {
  on_filled_device(0, [&](IndexedFile& spec, FilledSession& session) {
    if ((session.refused & 0xFF) != 0x24) return false;
    // The file system made larger: room again.
    std::string device = spec.name.substr(0, spec.name.rfind('/'));
    if (mount("tmpfs", device.c_str(), "tmpfs", MS_REMOUNT, "size=4m") != 0) return false;
    return every_answered_change_kept(spec, session);
  });
}

}  // namespace
}  // namespace filekeeper::indexed
