// The change journal at every point where a process can die: a writer is
// made to end at its n-th block write, for every n a change makes, and the
// next OPEN must find the file byte for byte as it was before the change.
// Also: a journal that is not the file's, a journal entry cut short, a
// journal beside a file made anew, and a file shorter than its header says.
#include <sys/stat.h>
#include <unistd.h>

#include "files/manager/indexed/operations/indexed_attributes.h"
#include "files/manager/indexed/tests/indexed_requests_support.h"
#include "files/manager/pool/buffer_pool.h"

namespace filekeeper::indexed {
namespace {

// Where the writer ends: before its block write is copied into the journal,
// after the copy (the write itself not made), or after the copy with the
// copy's last bytes lost.
enum class Cut { kBeforeJournal, kAfterJournal, kJournalTorn };

// The writer's block writes left before it ends; negative: never ends.
int writes_left = -1;
Cut cut_kind = Cut::kBeforeJournal;
int writes_seen = 0;

FmResultCode ending_guard(FmFile& file, uint64_t offset, uint32_t length) {
  ++writes_seen;
  if (writes_left < 0 || writes_left-- > 0) return journal_before_write(file, offset, length);
  if (cut_kind == Cut::kBeforeJournal) _exit(0);
  FmResultCode code = journal_before_write(file, offset, length);
  if (cut_kind == Cut::kJournalTorn) {
    std::string name = journal_name(file);
    if (auto status = platform::os::file_status(name)) truncate(name.c_str(), static_cast<off_t>(status->size - 5));
  }
  _exit(code == kFmOk ? 0 : 1);
}

class ChangeJournalTest : public IndexedRequestsTest {
 protected:
  void TearDown() override {
    set_write_guard(journal_before_write);
    IndexedRequestsTest::TearDown();
  }
  static IndexedFile small_blocks(bool exclusive = false) {
    IndexedFile file;
    file.block_bytes = 512;
    file.header_flags = 0;
    if (exclusive) file.flags |= kFlagExclusive;
    return file;
  }
  // 60 records in 512-byte blocks, written and closed by a process of its own.
  void fill() {
    ASSERT_TRUE(run_in_processes({[&] {
      client_ = start_client();
      Answer answer = open_file(small_blocks());
      bool done = answer.result == kFmOk;
      for (int i = 0; done && i < 60; ++i) done = write(answer.file_id, make_record(i * 2, i % 2 ? "AAAA" : "BBBB")).result == kFmOk;
      return done && close(client_, answer.file_id) == kFmOk;
    }}));
  }
  // Runs `change` in a process that ends at its `cut`-th block write after
  // the OPEN (never with a negative `cut`); the number of writes it made.
  int run_writer(const IndexedFile& spec, int cut, Cut kind, const std::function<bool(uint32_t)>& change) {
    pid_t pid = fork();
    if (pid == 0) {
      client_ = start_client();
      Answer answer = open_file(spec);
      if (answer.result != kFmOk) _exit(255);
      writes_seen = 0;
      writes_left = cut;
      cut_kind = kind;
      set_write_guard(ending_guard);
      if (!change(answer.file_id)) _exit(254);
      _exit(std::min(writes_seen, 250));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 253;
  }
  // The file after the next OPEN and CLOSE of a process of its own, which
  // also checks it with the tree verifier.
  std::string after_next_open() {
    EXPECT_TRUE(run_in_processes({[&] {
      client_ = start_client();
      Answer answer = open_file(small_blocks());
      if (answer.result != kFmOk) return false;
      OpenFileRecord* record = find_open_record(answer.file_id);
      current_file() = CurrentFile{record->file, record->open};
      // Reads and writes seek only when the handle's pointer is not where the
      // file manager keeps it: putting a journal back must leave it there.
      FmFile& file = *record->file;
      if (::lseek(static_cast<int>(file.os.handle), 0, SEEK_CUR) != static_cast<off_t>(file.os.cached_position)) {
        return false;
      }
      VerifyReport report = verify_file();
      return report.problem.empty() && report.result == kFmOk && close(client_, answer.file_id) == kFmOk;
    }}));
    return contents();
  }
  bool journal_left() { return std::ifstream(scratch_.path("data.vxk-journal")).good(); }
  // In a process of its own: the file opened as `spec`, one more record
  // written (63) and the file closed, all answered 0.
  bool writes_another_record(const IndexedFile& spec) {
    return run_in_processes({[&] {
      client_ = start_client();
      uint32_t file = open_ok(spec);
      return write(file, make_record(63, "EEEE")).result == kFmOk && close(client_, file) == kFmOk;
    }});
  }
  // In a process of its own: whether the file opened as `spec` reads
  // `count` records and closes.
  bool reads_records(const IndexedFile& spec, size_t count) {
    return run_in_processes({[&] {
      client_ = start_client();
      uint32_t file = open_ok(spec);
      size_t found = walk(file).size();
      return close(client_, file) == kFmOk && found == count;
    }});
  }
  // The file as `before`, but for free blocks a dead process may have added
  // beyond the blocks its header counts.
  static bool as_before(const std::string& found, const std::string& before) {
    return found.size() >= before.size() && found.compare(0, before.size(), before) == 0;
  }
  // A WRITE that changes blocks already in the file: its record lands in
  // a data block with room, its keys in leaves that split.
  std::function<bool(uint32_t)> one_write() {
    return [this](uint32_t f) { return write(f, make_record(61, "CCCC", std::string(20, 'x'))).result == kFmOk; };
  }
};

TEST_F(ChangeJournalTest, ASharedChangeCutAtAnyWriteIsUndone) {
  fill();
  const std::string before = contents();
  // Each change writes several blocks: the WRITE splits leaves, the REWRITE
  // moves a record that grew, the DELETE takes entries out of two trees.
  std::vector<std::pair<const char*, std::function<bool(uint32_t)>>> changes = {
      {"WRITE", one_write()},
      {"REWRITE", [&](uint32_t f) {
         return rewrite(f, make_record(20, "CCCC", std::string(26, 'y'))).result == kFmOk;
       }},
      {"DELETE", [&](uint32_t f) { return erase(f, make_record(30, "").substr(0, 8)).result == kFmOk; }},
  };
  for (const auto& [name, change] : changes) {
    scratch_.write("data.vxk", before);
    int total = run_writer(small_blocks(), -1, Cut::kBeforeJournal, change);
    ASSERT_GT(total, 2) << name;
    ASSERT_LT(total, 250) << name;
    std::string whole = after_next_open();
    for (Cut kind : {Cut::kBeforeJournal, Cut::kAfterJournal, Cut::kJournalTorn}) {
      for (int cut = 0; cut < total; ++cut) {
        scratch_.write("data.vxk", before);
        run_writer(small_blocks(), cut, kind, change);
        EXPECT_TRUE(as_before(after_next_open(), before)) << name << " cut at write " << cut;
        EXPECT_FALSE(journal_left()) << name << " cut at write " << cut;
      }
    }
    scratch_.write("data.vxk", before);
    EXPECT_EQ(run_writer(small_blocks(), -1, Cut::kBeforeJournal, change), total);
    std::string again = after_next_open();
    size_t at = std::mismatch(again.begin(), again.end(), whole.begin(), whole.end()).first - again.begin();
    EXPECT_TRUE(again == whole) << name << ": sizes " << again.size() << " " << whole.size() << " differ at " << at;
  }
}

// A file no other process may use keeps its changes in the pool until
// CLOSE: a process that dies before or during the CLOSE leaves the file as
// it was at the OPEN.
TEST_F(ChangeJournalTest, AnExclusiveFileGoesBackToItsOpen) {
  fill();
  const std::string before = contents();
  auto change = [&](uint32_t f) {
    for (int i = 0; i < 40; ++i) {
      if (rewrite(f, make_record(i * 2, "CCCC", std::string(i % 7, 'z'))).result != kFmOk) return false;
      if (write(f, make_record(i * 2 + 1, "DDDD")).result != kFmOk) return false;
    }
    return close(client_, f) == kFmOk;
  };
  int total = run_writer(small_blocks(true), -1, Cut::kBeforeJournal, change);
  ASSERT_GT(total, 10);
  std::string whole = after_next_open();
  for (int cut = 0; cut < total; cut += std::max(1, total / 25)) {
    scratch_.write("data.vxk", before);
    run_writer(small_blocks(true), cut, Cut::kAfterJournal, change);
    EXPECT_TRUE(as_before(after_next_open(), before)) << "cut at write " << cut;
  }
  scratch_.write("data.vxk", before);
  run_writer(small_blocks(true), -1, Cut::kBeforeJournal, change);
  EXPECT_TRUE(after_next_open() == whole);
}

// A file no other process may use, checkpointed after every change, keeps
// its side file from one change to the next and writes the next change's
// journal over it: a writer that dies in the second change leaves the file
// of the first, never older bytes the first change's journal left beyond
// the second's end. A side file deleted between the changes (as by a
// process that took it for a dead one's) is made anew, not written unseen.
TEST_F(ChangeJournalTest, AnExclusiveFileGoesBackToItsLastCheckpoint) {
  fill();
  const std::string before = contents();
  // The WRITE splits leaves (a long journal), the REWRITE keeps its
  // record's length (one block journaled).
  auto first = [&](uint32_t f) {
    SetCheckpointInterval(0);
    return one_write()(f);
  };
  bool delete_between = false;
  auto both = [&](uint32_t f) {
    if (!first(f)) return false;
    if (delete_between) std::remove(scratch_.path("data.vxk-journal").c_str());
    return rewrite(f, make_record(20, "CCCC")).result == kFmOk;
  };
  // The records in key order, one a line, as a process of its own reads them.
  auto records = [&] {
    EXPECT_TRUE(run_in_processes({[&] {
      client_ = start_client();
      uint32_t file = open_ok(small_blocks());
      std::ofstream out(scratch_.path("records.txt"), std::ios::trunc);
      for (const std::string& record : walk(file)) out << record << "\n";
      return close(client_, file) == kFmOk;
    }}));
    std::ifstream in(scratch_.path("records.txt"));
    std::vector<std::string> found;
    for (std::string line; std::getline(in, line);) found.push_back(line);
    return found;
  };
  int first_writes = run_writer(small_blocks(true), -1, Cut::kBeforeJournal, first);
  ASSERT_GT(first_writes, 2);
  std::string after_first = after_next_open();
  std::vector<std::string> records_after_first = records();
  ASSERT_EQ(records_after_first.size(), 61u);
  scratch_.write("data.vxk", before);
  int total = run_writer(small_blocks(true), -1, Cut::kBeforeJournal, both);
  ASSERT_GT(total, first_writes);
  ASSERT_LT(total, 250);
  for (bool deleted : {false, true}) {
    delete_between = deleted;
    for (Cut kind : {Cut::kBeforeJournal, Cut::kAfterJournal}) {
      for (int cut = first_writes; cut < total; ++cut) {
        scratch_.write("data.vxk", before);
        run_writer(small_blocks(true), cut, kind, both);
        EXPECT_TRUE(as_before(after_next_open(), after_first)) << "cut at write " << cut << ", deleted " << deleted;
        EXPECT_EQ(records(), records_after_first) << "cut at write " << cut << ", deleted " << deleted;
        EXPECT_FALSE(journal_left()) << "cut at write " << cut;
      }
    }
  }
}

// A process that has the file open when a writer dies in its change goes on
// reading the file as it was before the change: a READ that meets the half
// written change is repeated with locks, and the read lock applies the
// journal first.
TEST_F(ChangeJournalTest, AReaderAliveWhenTheWriterDiesReadsTheFileAsBefore) {
  fill();
  const std::string before = contents();
  auto change = [&](uint32_t f) { return rewrite(f, make_record(20, "CCCC", std::string(26, 'y'))).result == kFmOk; };
  int total = run_writer(small_blocks(), -1, Cut::kBeforeJournal, change);
  for (int cut = 0; cut < total; ++cut) {
    scratch_.write("data.vxk", before);
    int ready[2], go[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(go), 0);
    pid_t reader = fork();
    if (reader == 0) {
      client_ = start_client();
      uint32_t file = open_ok(small_blocks());
      std::vector<std::string> first = walk(file);
      char signal = 'r';
      (void)!::write(ready[1], &signal, 1);
      (void)!::read(go[0], &signal, 1);
      bool same = start(file, 0x00, "").result == kFmOk && walk(file) == first;
      for (const std::string& record : first) {
        std::string found = prime_of(record);
        same = same && read_key(file, found, kPrimeKey, 0).result == kFmOk && found == record;
        same = same && unlock(file).result == kFmOk;
      }
      // The journal put back under the reader's lock left the handle's
      // pointer where the file manager keeps it.
      FmFile& opened = *find_open_record(file)->file;
      same = same && ::lseek(static_cast<int>(opened.os.handle), 0, SEEK_CUR) ==
                         static_cast<off_t>(opened.os.cached_position);
      _exit(same && first.size() == 60 ? 0 : 1);
    }
    char signal = 0;
    ASSERT_EQ(::read(ready[0], &signal, 1), 1);
    run_writer(small_blocks(), cut, Cut::kAfterJournal, change);
    (void)!::write(go[1], &signal, 1);
    int status = 0;
    waitpid(reader, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "cut at write " << cut;
    EXPECT_FALSE(journal_left()) << "cut at write " << cut;
    for (int fd : {ready[0], ready[1], go[0], go[1]}) ::close(fd);
  }
}

TEST_F(ChangeJournalTest, AJournalThatIsNotTheFilesIsNotApplied) {
  fill();
  const std::string before = contents();
  run_writer(small_blocks(), -1, Cut::kBeforeJournal, one_write());
  const std::string whole = after_next_open();
  // A writer dies with a block copied but not yet written.
  auto die_with_a_journal = [&] {
    for (int cut = 0; cut < 20 && !journal_left(); ++cut) {
      scratch_.write("data.vxk", before);
      run_writer(small_blocks(), cut, Cut::kAfterJournal, one_write());
    }
    return journal_left();
  };
  ASSERT_TRUE(die_with_a_journal());
  // The file is then replaced by another (a copy under the same name): the
  // journal is the old file's and goes unused.
  std::rename(scratch_.path("data.vxk").c_str(), scratch_.path("old.vxk").c_str());
  scratch_.write("data.vxk", whole);
  EXPECT_TRUE(after_next_open() == whole);
  EXPECT_FALSE(journal_left());
  // A file made anew by OPEN OUTPUT has no use for an old journal either.
  ASSERT_TRUE(die_with_a_journal());
  IndexedFile output = small_blocks();
  output.flags |= kFlagOutput;
  uint32_t file = open_ok(output);
  EXPECT_FALSE(journal_left());
  EXPECT_EQ(walk(file).size(), 0u);
  ASSERT_EQ(close(client_, file), kFmOk);
}

// A file opened through a symbolic link keeps its journal beside the file
// the link leads to: a writer that dies in a change made through the link
// leaves the file for the next OPEN under its own name to put back (and no
// journal behind under the link's name, which a later OPEN through the
// link would put back over newer changes).
TEST_F(ChangeJournalTest, AJournalMadeThroughALinkIsFoundUnderTheFilesName) {
  fill();
  const std::string before = contents();
  ASSERT_EQ(symlink("data.vxk", scratch_.path("link.vxk").c_str()), 0);
  IndexedFile through_link = small_blocks();
  through_link.name = "link.vxk";
  auto any_journal = [&] { return journal_left() || std::ifstream(scratch_.path("link.vxk-journal")).good(); };
  int total = run_writer(through_link, -1, Cut::kBeforeJournal, one_write());
  ASSERT_GT(total, 2);
  ASSERT_LT(total, 250);
  for (int cut = 1; cut < total; ++cut) {
    scratch_.write("data.vxk", before);
    run_writer(through_link, cut, Cut::kAfterJournal, one_write());
    EXPECT_TRUE(as_before(after_next_open(), before)) << "cut at write " << cut;
    EXPECT_FALSE(any_journal()) << "cut at write " << cut;
  }
  // A writer that dies right after its first copy leaves the file whole and
  // a journal of it: a change made under the file's name after that is
  // still there when the file is next opened through the link.
  scratch_.write("data.vxk", before);
  run_writer(through_link, 0, Cut::kAfterJournal, one_write());
  ASSERT_TRUE(any_journal());
  after_next_open();
  ASSERT_TRUE(writes_another_record(small_blocks()));
  ASSERT_TRUE(reads_records(through_link, 61));
}

// A link into a folder where the process may change the file but make no
// files: the journal goes beside the link, as before links were followed,
// and changes through the link go on. Run as an ordinary user.
TEST_F(ChangeJournalTest, ALinkIntoAFolderThatTakesNoNewFilesStillServesChanges) {
  fill();
  const std::string kept = scratch_.path("kept");
  ASSERT_EQ(mkdir(kept.c_str(), 0755), 0);
  ASSERT_EQ(rename(scratch_.path("data.vxk").c_str(), (kept + "/data.vxk").c_str()), 0);
  ASSERT_EQ(symlink("kept/data.vxk", scratch_.path("link.vxk").c_str()), 0);
  ASSERT_EQ(chmod(kept.c_str(), 0555), 0);
  IndexedFile through_link = small_blocks();
  through_link.name = "link.vxk";
  bool changed = run_in_processes({[&] {
    client_ = start_client();
    uint32_t file = open_ok(through_link);
    bool written = write(file, make_record(63, "EEEE")).result == kFmOk;
    size_t found = walk(file).size();
    return close(client_, file) == kFmOk && written && found == 61;
  }});
  chmod(kept.c_str(), 0755);
  EXPECT_TRUE(changed);
}

// A folder that keeps the side file (one where the process may write its
// files but not remove them, as a shared folder with the sticky bit keeps
// other users' files): the journal a recovery put back, and the journal of
// each change made after it, hold nothing to put back once their change
// is over, so that the next OPEN does not take the file back to before
// the last change. Run as an ordinary user: a folder's rights do not hold
// root back.
TEST_F(ChangeJournalTest, AJournalTheFolderKeepsIsNotPutBackAgain) {
  fill();
  const std::string before = contents();
  run_writer(small_blocks(), 0, Cut::kAfterJournal, one_write());
  ASSERT_TRUE(journal_left());
  ASSERT_EQ(chmod(scratch_.folder().c_str(), 0555), 0);
  bool written = writes_another_record(small_blocks());
  bool after_write = reads_records(small_blocks(), 61);
  bool after_another_open = reads_records(small_blocks(), 61);
  chmod(scratch_.folder().c_str(), 0755);
  EXPECT_TRUE(written);
  EXPECT_TRUE(after_write);
  EXPECT_TRUE(after_another_open);
}

// A file of the user's own under the journal's name (a data file named
// like the other with "-journal" behind) is not the journal: no OPEN, no
// change and no CLOSE of the other file writes over it or deletes it.
TEST_F(ChangeJournalTest, AFileOfTheUsersUnderTheJournalsNameIsLeftAlone) {
  fill();
  const std::string users = "the user's own records\n";
  for (bool exclusive : {false, true}) {
    SCOPED_TRACE(exclusive ? "held alone" : "shared");
    scratch_.write("data.vxk-journal", users);
    ASSERT_TRUE(run_in_processes({[&] {
      client_ = start_client();
      Answer answer = open_file(small_blocks(exclusive));
      if (answer.result != kFmOk) return true;  // refused: the name is taken
      write(answer.file_id, make_record(exclusive ? 65 : 63, "EEEE"));
      close(client_, answer.file_id);
      return true;
    }}));
    EXPECT_EQ(contents("data.vxk-journal"), users);
  }
}

// The header counts the file's blocks: a file cut short fails the OPEN with
// the inconsistent-file status and stays as it is; bytes beyond the counted
// blocks (left by a process that died while the file grew) do not matter.
TEST_F(ChangeJournalTest, OpenChecksTheFileSizeAgainstItsHeader) {
  fill();
  const std::string bytes = contents();
  scratch_.write("data.vxk", bytes.substr(0, bytes.size() / 2));
  EXPECT_EQ(open_file(small_blocks()).result, kInconsistentFile);
  EXPECT_EQ(contents(), bytes.substr(0, bytes.size() / 2));
  scratch_.write("data.vxk", bytes.substr(0, bytes.size() - 1));
  EXPECT_EQ(open_file(small_blocks()).result, kInconsistentFile);
  scratch_.write("data.vxk", bytes + std::string(2048, '\xFF'));
  uint32_t file = open_ok(small_blocks());
  EXPECT_EQ(walk(file).size(), 60u);
  ASSERT_EQ(close(client_, file), kFmOk);
}

}  // namespace
}  // namespace filekeeper::indexed
