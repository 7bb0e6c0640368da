// Objects as compiled programs use them: creation of factory objects and
// instances, counting, finalization and deletion in the order the deletion
// pass keeps.

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "files/drivers/file_work_area.h"
#include "runtime/core/objects/tests/object_test.h"
#include "testing/compiled_program.h"

namespace {

using object_testing::ClassImage;
using object_testing::ClassShape;
using object_testing::ListEntry;
using object_testing::live_header;
using object_testing::make_factory;
using object_testing::make_instance;

// Drives the object entries directly, as a compiled program would, and checks reference counts,
// storage layout and the sequence of deletion events. The callbacks in front of the fixture write
// finalize and release events into one shared log, and the fixture installs the binder that leads
// the deletion pass to the finalizer. Tests build class images, make a factory object and then
// instances, and give objects names so that events can be compared as text. Names and watched
// headers live in globals because the callbacks receive no test context. An object therefore has
// to be named before the deletion whose events are compared.
std::vector<std::string>& lifecycle_events() {
  static std::vector<std::string> events;
  return events;
}
// Keyed by header address and not cleared by SetUp. Entries outlive the test that made them, so a
// test names its own headers before it compares events.
std::map<const OBJECT_HEADER*, std::string>& object_names() {
  static std::map<const OBJECT_HEADER*, std::string> names;
  return names;
}
// finalize_method receives only an invocation block, so it reaches the PCB for its live_header
// checks through this pointer, which SetUp sets for each test.
PCB* watched_pcb = nullptr;
// Headers whose liveness is added to each finalize event. The map is sorted by name, which fixes
// the order of the suffixes; while it is empty, an event is just "finalize" and the name.
std::map<std::string, const OBJECT_HEADER*> watched;

// A header without a name gives "?", so an unexpected object still shows up in the log instead of
// being dropped.
std::string name_of(const OBJECT_HEADER* header) {
  auto found = object_names().find(header);
  return found == object_names().end() ? "?" : found->second;
}

// Logs one event per finalized object. With A and B watched and both live, finalizing A gives
// "finalize A A+ B+"; a stale header would show "-" instead.
intptr_t finalize_method(METHOD_INVOCATION_BLOCK* block, intptr_t second) {
  std::string text = "finalize " + name_of(block->header);
  // Storage is returned only at the end of the pass: objects finalized
  // earlier in it are still live headers.
  for (auto& [name, header] : watched) text += " " + name + (live_header(watched_pcb, header) ? "+" : "-");
  // A wrong invocation is written into the event text, so it makes the caller's comparison fail
  // without an assertion inside the callback.
  if (block->flags != 0x40 || second != 0) text += " bad-invocation";
  lifecycle_events().push_back(text);
  return 0;
}

// Stands in for the method binder in the PCB's vector. It accepts request code 8 for the name
// "_FINALIZE" and answers with finalize_method at class index 0; -1 means there is no such method.
intptr_t bind_finalize(intptr_t, intptr_t code, intptr_t request, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
  auto* bind = reinterpret_cast<BIND_REQUEST*>(request);
  // The name comes with a length, so the string is built from both and no terminator is relied on.
  if (code != 8 || std::string(bind->name, bind->name_length) != "_FINALIZE") return -1;
  // An object named "nofinalize" acts as one whose class has no finalizer: its deletion logs a
  // release event but no finalize event.
  if (name_of(bind->header) == "nofinalize") return -1;
  bind->code = reinterpret_cast<void*>(&finalize_method);
  bind->class_index = 0;
  return 0;
}

// Release callback of the class images. The pair holds the header and its data area; comparing the
// second with header->data shows that the header still owns its data while the callback runs.
void record_release(void* const* pair) {
  auto* header = static_cast<OBJECT_HEADER*>(pair[0]);
  lifecycle_events().push_back("release " + name_of(header) +
                               (pair[1] == header->data ? "" : " wrong-data"));
}

// Addresses of the object parts passed to the initialization callback, in call order. The test
// that uses it clears it first, as SetUp does not.
std::vector<intptr_t>& initialized_parts() {
  static std::vector<intptr_t> parts;
  return parts;
}
void record_initialization(void* part) { initialized_parts().push_back(reinterpret_cast<intptr_t>(part)); }

class ObjectTest : public object_testing::ObjectRunUnitTest {
 protected:
  // The base SetUp has to run first because it provides pcb_, whose vector is changed here.
  // Clearing the log keeps events of an earlier test out of the comparisons.
  void SetUp() override {
    ObjectRunUnitTest::SetUp();
    pcb_->vector.QTR2BIND = &bind_finalize;
    watched_pcb = pcb_;
    lifecycle_events().clear();
  }
  // Treats the first bytes behind the data head as an object reference. This fits only classes
  // whose own instance part starts with one, such as those declared with a part of
  // sizeof(OBJECT_REFERENCE).
  OBJECT_REFERENCE* part_reference(OBJECT_REFERENCE& object) {
    return reinterpret_cast<OBJECT_REFERENCE*>(reinterpret_cast<char*>(object.header->data) + OBJECT_DATA_HEAD);
  }
};

// Asking twice for the factory object must give the same header. The first request sets up both
// class blocks and leaves a count of 2; the second only adds the new caller's reference, giving 3.
TEST_F(ObjectTest, FactoryObjectIsMadeOnceAndCountedPerRequest) {
  ClassImage account(0, ClassShape{"ACCOUNT", 8, 16});
  OBJECT_REFERENCE first = make_factory(pcb_, account);
  ASSERT_NE(first.header, nullptr);
  EXPECT_EQ(std::string(first.header->eye_catcher, 4), "OCAE");
  EXPECT_EQ(first.header->flags & (OBJECT_IN_USE | OBJECT_FACTORY), OBJECT_IN_USE | OBJECT_FACTORY);
  EXPECT_EQ(first.header->count, 2) << "the class's reference and the caller's";
  EXPECT_EQ(account.fai()->state, CLASS_STATE_SET_UP);
  EXPECT_EQ(account.iai()->state, CLASS_STATE_SET_UP);
  EXPECT_EQ(account.fai()->factory, first.header);
  // The shape's 8 factory bytes and 16 instance bytes each come on top of the data head, so the
  // two blocks have different total sizes.
  EXPECT_EQ(account.fai()->total_size, OBJECT_DATA_HEAD + 8);
  EXPECT_EQ(account.iai()->total_size, OBJECT_DATA_HEAD + 16);
  OBJECT_DATA_AREA* data = first.header->data;
  EXPECT_EQ(data->header, first.header);
  EXPECT_EQ(data->block, account.fai());
  EXPECT_EQ(data->class_list, account.entry(account.fai(), 0));

  OBJECT_REFERENCE second = make_factory(pcb_, account);
  EXPECT_EQ(second.header, first.header);
  EXPECT_EQ(first.header->count, 3);
}

TEST_F(ObjectTest, InstancesGetTheirPartsAndInitializationOnce) {
  // BASE is inherited along two paths; EMPTY adds no data.
  ClassImage base(1, ClassShape{"BASE", 0, 8, 70, {}, {}, &record_initialization});
  ClassImage empty(2, ClassShape{"EMPTY", 0, 0, 70, {}, {}, &record_initialization});
  // The third inherited entry names BASE again. The checks below expect it to share the part of
  // entry 1 instead of getting storage of its own.
  ClassImage derived(0, ClassShape{"DERIVED", 0, 16, 70, {{1}, {2}, {1, 1}}, {}, &record_initialization});
  initialized_parts().clear();
  OBJECT_REFERENCE factory = make_factory(pcb_, derived);
  // The class index of the factory reference is carried over to the new instance's reference, so a
  // value other than 0 is needed to see it.
  factory.class_index = 3;
  OBJECT_REFERENCE instance = make_instance(factory);
  ASSERT_NE(instance.header, nullptr);
  EXPECT_EQ(instance.header->count, 1);
  EXPECT_EQ(instance.class_index, 3u) << "seen through the class of the factory reference";
  EXPECT_EQ(instance.header->flags & OBJECT_FACTORY, 0);
  CLASS_BLOCK* iai = derived.iai();
  // DERIVED's 16 bytes come first, at the data head, and BASE's 8 bytes follow at head + 16. EMPTY
  // adds nothing and the repeated BASE entry adds nothing, which makes head + 24 in total.
  EXPECT_EQ(derived.entry(iai, 0)->part_offset, OBJECT_DATA_HEAD);
  EXPECT_EQ(derived.entry(iai, 1)->part_offset, OBJECT_DATA_HEAD + 16);
  EXPECT_EQ(derived.entry(iai, 2)->part_offset, 0u) << "a class without data has no part";
  EXPECT_EQ(derived.entry(iai, 3)->part_offset, derived.entry(iai, 1)->part_offset);
  EXPECT_EQ(derived.entry(iai, 3)->block, base.iai());
  EXPECT_EQ(iai->total_size, OBJECT_DATA_HEAD + 24);
  auto data = reinterpret_cast<intptr_t>(instance.header->data);
  // Four class entries but two calls: DERIVED's part, then BASE's. EMPTY has no part to
  // initialize, and the second path to BASE must not initialize the shared part again.
  EXPECT_EQ(initialized_parts(), (std::vector<intptr_t>{data + OBJECT_DATA_HEAD, data + OBJECT_DATA_HEAD + 16}));
  // A method of BASE works on BASE's part.
  void* part = nullptr;
  instance.class_index = 3;
  // Code 0 enters a method and code 8 leaves it. Entering raises both usage and count, so the
  // object cannot go away under the running method; leaving takes both back.
  EXPECT_EQ(QTR1LOBJ(0, 0, &instance, &part), 0);
  EXPECT_EQ(part, reinterpret_cast<void*>(data + OBJECT_DATA_HEAD + 16));
  EXPECT_EQ(instance.header->usage, 1);
  EXPECT_EQ(instance.header->count, 2);
  EXPECT_EQ(QTR1LOBJ(0, 8, &instance, &part), 0);
  EXPECT_EQ(instance.header->usage, 0);
  EXPECT_EQ(instance.header->count, 1);
  instance.class_index = 2;
  EXPECT_EQ(QTR1LOBJ(0, 0, &instance, &part), 0);
  EXPECT_EQ(part, nullptr) << "EMPTY has no part";
  EXPECT_EQ(QTR1LOBJ(0, 8, &instance, &part), 0);
}

// Covers the count entry in both thread modes: which amounts take effect, and that reaching 0 runs
// finalization, release and deletion at once.
TEST_F(ObjectTest, CountingEntryFollowsTheThreadMode) {
  ClassImage counted(0, ClassShape{"COUNTED", 0, 4, 70, {}, {}, nullptr, &record_release});
  OBJECT_REFERENCE factory = make_factory(pcb_, counted);
  OBJECT_REFERENCE instance = make_instance(factory);
  object_names()[instance.header] = "counted";
  // A null header is accepted and ignored.
  QTRYCORFC(nullptr, 1, &area_);
  OBJECT_HEADER uncounted{};
  QTRYCORFC(&uncounted, -1, &area_);
  EXPECT_EQ(uncounted.count, 0) << "an object without a count is not counted";

  pcb_->single_thread = 0;
  // The request for 2 has no effect in this mode: the count stays at the 1 that make_instance
  // gave.
  QTRYCORFC(instance.header, 2, &area_);
  EXPECT_EQ(instance.header->count, 1) << "multithread mode counts by one only";
  pcb_->single_thread = 1;
  // In single-thread mode the full amount is applied: 1 + 2 = 3, then 3 - 2 = 1 without any event,
  // and the last -1 reaches 0 and deletes the object.
  QTRYCORFC(instance.header, 2, &area_);
  EXPECT_EQ(instance.header->count, 3);
  QTRYCORFC(instance.header, -2, &area_);
  EXPECT_TRUE(lifecycle_events().empty());
  QTRYCORFC(instance.header, -1, &area_);
  EXPECT_EQ(lifecycle_events(), (std::vector<std::string>{"finalize counted", "release counted"}));
  EXPECT_FALSE(live_header(pcb_, instance.header)) << "the deleted header is stale";
  // The header's storage can still be read after the deletion, but its eye catcher has been
  // changed, which marks it as free.
  EXPECT_EQ(instance.header->eye_catcher[0], 'F');
  EXPECT_TRUE(live_header(pcb_, factory.header));
}

// Follows one deletion pass along a chain of three objects and checks both the event order and
// that headers stay live until the pass ends.
TEST_F(ObjectTest, FinalizeRunsBeforeReleasingAndStorageGoesAtTheEndOfThePass) {
  ClassImage holder(0, ClassShape{"HOLDER", 0, sizeof(OBJECT_REFERENCE), 70, {}, {0}, nullptr, &record_release});
  OBJECT_REFERENCE factory = make_factory(pcb_, holder);
  OBJECT_REFERENCE a = make_instance(factory);
  OBJECT_REFERENCE b = make_instance(factory);
  OBJECT_REFERENCE c = make_instance(factory);
  object_names()[a.header] = "A";
  object_names()[b.header] = "B";
  object_names()[c.header] = "nofinalize";
  watched = {{"A", a.header}, {"B", b.header}};
  // A holds the only reference to B, B the only one to C.
  *part_reference(a) = b;
  *part_reference(b) = c;
  OBJECT_HEADER* b_header = b.header;
  OBJECT_HEADER* c_header = c.header;
  uint32_t offsets[] = {0};
  // The group holds a base address, the number of references, their offsets from the base and the
  // keep flag. Here the base is the local variable a itself, with a single reference at offset 0.
  REFERENCE_RELEASE_GROUP group{&a, 1, offsets, 0};
  REFERENCE_RELEASE_LIST list{1, {group}};
  QTR1IORF(reinterpret_cast<intptr_t>(&area_), 0, reinterpret_cast<intptr_t>(&list), 0, 0, 0, 0, 0);
  // Releasing a takes A to 0. Once A is finalized and released, its reference to B is dropped,
  // which brings B into the same pass, and B does the same for C. "A+" in B's event shows that A's
  // header is still live at that point.
  EXPECT_EQ(lifecycle_events(),
            (std::vector<std::string>{"finalize A A+ B+", "release A", "finalize B A+ B+", "release B",
                                      "release nofinalize"}));
  EXPECT_EQ(a.header, nullptr) << "keep flag 0 clears the reference";
  EXPECT_FALSE(live_header(pcb_, b_header));
  EXPECT_FALSE(live_header(pcb_, c_header));
  // The watched headers are stale now; left in the map, they would add suffixes to the finalize
  // events of later tests.
  watched.clear();
}

// Compares both settings of the keep flag on the same two references, and covers the entry that
// turns an object reference into one to its factory object.
TEST_F(ObjectTest, ReleaseListKeepsReferencesWithTheKeepFlag) {
  ClassImage plain(0, ClassShape{"PLAIN", 0, 4});
  OBJECT_REFERENCE factory = make_factory(pcb_, plain);
  OBJECT_REFERENCE refs[2] = {make_instance(factory), make_instance(factory)};
  refs[0].class_index = refs[1].class_index = 5;
  // The first pointer is the source and the second the target. Both are refs[0] here, so the
  // factory reference replaces the instance reference it was derived from.
  QTR1RFOR(0, 0, std::array<OBJECT_REFERENCE*, 2>{&refs[0], &refs[0]}.data());
  // refs[0] now holds the factory object again (class index 0), counted.
  EXPECT_EQ(refs[0].header, factory.header);
  EXPECT_EQ(refs[0].class_index, 0u);
  EXPECT_EQ(factory.header->count, 3);
  // A second count lets the instance survive the first release, so that its count can still be
  // read afterwards.
  refs[1].header->count = 2;
  uint32_t offsets[] = {0, sizeof(OBJECT_REFERENCE)};
  // With keep flag 1 the counts drop, 3 to 2 for the factory object and 2 to 1 for the instance,
  // but both reference words stay as they were.
  REFERENCE_RELEASE_LIST keep{1, {{refs, 2, offsets, 1}}};
  QTR1IORF(reinterpret_cast<intptr_t>(rcb_), 8, reinterpret_cast<intptr_t>(&keep), 0, 0, 0, 0, 0);
  EXPECT_EQ(refs[0].header, factory.header);
  EXPECT_EQ(factory.header->count, 2);
  EXPECT_EQ(refs[1].header->count, 1);
  REFERENCE_RELEASE_LIST clear{1, {{refs, 2, offsets, 0}}};
  // Saved beforehand because the next release clears refs[1].header, and the instance's header is
  // needed to check that it is stale.
  OBJECT_HEADER* instance = refs[1].header;
  QTR1IORF(reinterpret_cast<intptr_t>(rcb_), 8, reinterpret_cast<intptr_t>(&clear), 0, 0, 0, 0, 0);
  EXPECT_EQ(refs[0].header, nullptr);
  EXPECT_EQ(refs[1].header, nullptr);
  EXPECT_EQ(refs[1].class_index, 5u) << "the class index word stays";
  EXPECT_FALSE(live_header(pcb_, instance));
  // A NULL reference is skipped, never read through.
  QTR1IORF(reinterpret_cast<intptr_t>(rcb_), 8, reinterpret_cast<intptr_t>(&clear), 0, 0, 0, 0, 0);
  // The target starts with a header and an index so that the check can tell a cleared target from
  // an untouched one; a NULL source must give a NULL target.
  OBJECT_REFERENCE null_target{factory.header, 9};
  QTR1RFOR(0, 0, std::array<OBJECT_REFERENCE*, 2>{&refs[1], &null_target}.data());
  EXPECT_EQ(null_target.header, nullptr);
}

// Eight threads change one header at once, half through the count entry and half through method
// entry and exit. Every round is balanced, so a lost update shows as a final count other than 1 or
// a usage other than 0.
TEST_F(ObjectTest, CountsFromManyThreadsAreNotLost) {
  pcb_->single_thread = 0;
  ClassImage shared(0, ClassShape{"SHARED", 0, 4, 70, {}, {}, nullptr, &record_release});
  OBJECT_REFERENCE factory = make_factory(pcb_, shared);
  OBJECT_REFERENCE instance = make_instance(factory);
  object_names()[instance.header] = "shared";
  constexpr int kThreads = 8, kRounds = 20000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The thread number is captured by value because the loop goes on changing t while the threads
    // run.
    threads.emplace_back([&, t] {
      for (int i = 0; i < kRounds; ++i) {
        if (t % 2 == 0) {
          // Each thread adds before it subtracts, and the test's own reference keeps the count at
          // 1 or more, so no interleaving may start a deletion.
          QTRYCORFC(instance.header, 1, &area_);
          QTRYCORFC(instance.header, -1, &area_);
        } else {
          // Each round uses its own copy of the reference, while the header with its count and
          // usage remains shared by all the threads.
          OBJECT_REFERENCE mine = instance;
          void* part = nullptr;
          QTR1LOBJ(0, 0, &mine, &part);
          QTR1LOBJ(0, 8, &mine, &part);
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(instance.header->count, 1);
  EXPECT_EQ(instance.header->usage, 0);
  EXPECT_TRUE(lifecycle_events().empty());
}

// Stop run must find references that a program still keeps in its work area. The only reference to
// the instance is stored there, so releasing it has to finalize and delete the object.
TEST_F(ObjectTest, WorkAreaObjectsAreReleasedAtStopRun) {
  ClassImage kept(0, ClassShape{"KEPT", 0, 4, 70, {}, {}, nullptr, &record_release});
  OBJECT_REFERENCE factory = make_factory(pcb_, kept);
  testing_support::ProgramImage program("HOLDS");
  program.block.finalize_objects = 1;
  HGCB* work_area = testing_support::program_work_area(program);
  std::memcpy(work_area->eye_catcher, "HGCB", 4);
  // The program keeps one object reference in its work area; its list of
  // references is in its CCB part.
  auto* held = reinterpret_cast<OBJECT_REFERENCE*>(reinterpret_cast<char*>(work_area) + sizeof(HGCB));
  *held = make_instance(factory);
  object_names()[held->header] = "held";
  // The offset is counted from the start of the work area, which is also the base in the list
  // below, so it leads to the reference stored right behind the HGCB.
  uint32_t offsets[] = {sizeof(HGCB)};
  REFERENCE_RELEASE_LIST list{1, {{work_area, 1, offsets, 0}}};
  // Only the address is stored, so the list has to stay in scope until the stop run call has
  // returned.
  work_area->control_area.ccb_part = &list;
  pcb_->run_flags |= PCB_RUN_FINALIZER;
  pcb_->single_thread = 0;
  QTR1TJOB(rcb_, 16, nullptr);
  EXPECT_EQ(lifecycle_events(), (std::vector<std::string>{"finalize held", "release held"}));
  EXPECT_EQ(rcb_->object_table, nullptr) << "the run unit's deletion queue is gone";
}

TEST_F(ObjectTest, LockedMethodsHoldTheFactoryObjectsLock) {
  // Set before the factory object is made, because the test needs a header with a lock.
  pcb_->single_thread = 0;
  ClassImage guarded(0, ClassShape{"GUARDED", 8, 4});
  OBJECT_REFERENCE factory = make_factory(pcb_, guarded);
  ASSERT_TRUE(factory.header->flags & OBJECT_HAS_LOCK);
  // Tries the lock from a second thread, since the thread running the method is its holder. Code
  // 13 returns -2 at once while the lock is held elsewhere and 0 when it was obtained; code 11
  // then gives it back, so a successful try leaves the lock free.
  auto try_lock_elsewhere = [&] {
    intptr_t result = 0;
    std::thread([&] {
      int32_t out = 0;
      result = QTR1DSYC(reinterpret_cast<intptr_t>(pcb_), 13, reinterpret_cast<intptr_t>(&factory.header->lock),
                        reinterpret_cast<intptr_t>(&out), 0, 0, 0, 0);
      if (result == 0) {
        QTR1DSYC(reinterpret_cast<intptr_t>(pcb_), 11, reinterpret_cast<intptr_t>(&factory.header->lock),
                 reinterpret_cast<intptr_t>(&out), 0, 0, 0, 0);
      }
    }).join();
    return result;
  };
  void* part = nullptr;
  // Codes 4 and 12 are the locking counterparts of 0 and 8: the first enters the method and takes
  // the lock, the second leaves and gives it up. The final count of 2 shows that the method's own
  // reference is gone too.
  EXPECT_EQ(QTR1LOBJ(0, 4, &factory, &part), 0);
  EXPECT_EQ(part, reinterpret_cast<char*>(factory.header->data) + OBJECT_DATA_HEAD);
  EXPECT_EQ(try_lock_elsewhere(), -2) << "the method holds the object's lock";
  EXPECT_EQ(QTR1LOBJ(0, 12, &factory, &part), 0);
  EXPECT_EQ(try_lock_elsewhere(), 0);
  EXPECT_EQ(factory.header->count, 2);
}

// Both close callbacks append to this one list, so it also records which of them ran first.
std::vector<std::vector<uintptr_t>>& closed_lists() {
  static std::vector<std::vector<uintptr_t>> lists;
  return lists;
}
// Stores the code, the number of pairs and the first pair. Only pairs[0] is read, so the caller's
// list must have at least one.
intptr_t record_file_close(intptr_t, intptr_t code, intptr_t list, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
  const auto* files = reinterpret_cast<const FILE_TABLE_LIST*>(list);
  closed_lists().push_back({static_cast<uintptr_t>(code), files->count,
                            reinterpret_cast<uintptr_t>(files->pairs[0].base),
                            reinterpret_cast<uintptr_t>(files->pairs[0].table)});
  return 0;
}
// Reads four words: the object header, the number of pairs, then the base and table address of the
// first pair. The extra header word makes its rows one longer than those of record_file_close.
intptr_t record_sql_release(intptr_t, intptr_t code, intptr_t list, intptr_t, intptr_t, intptr_t, intptr_t,
                            intptr_t) {
  const auto* words = reinterpret_cast<const uintptr_t*>(list);
  closed_lists().push_back({static_cast<uintptr_t>(code), words[0], words[1], words[2], words[3]});
  return 0;
}

TEST_F(ObjectTest, DeletionClosesTheObjectsFilesAndSqlResources) {
  ClassImage filed(0, ClassShape{"FILED", 0, 8});
  // Both offsets are relative to the class block's ccb, so the callbacks should receive ccb + 40
  // and ccb + 60 as table addresses.
  filed.iai()->file_table_offset = 40;
  filed.iai()->sql_table_offset = 60;
  pcb_->vector.QTR5FCLO = &record_file_close;
  pcb_->vector.QTR9SQLI = &record_sql_release;
  OBJECT_REFERENCE factory = make_factory(pcb_, filed);
  OBJECT_REFERENCE instance = make_instance(factory);
  OBJECT_HEADER* header = instance.header;
  // The expected addresses are worked out before the deletion, while the header still has its
  // data.
  auto part = reinterpret_cast<uintptr_t>(header->data) + OBJECT_DATA_HEAD;
  auto ccb = reinterpret_cast<uintptr_t>(filed.iai()->ccb);
  closed_lists().clear();
  QTRYCORFC(header, -1, &area_);
  // Files are closed first, with code 0, and the SQL resources follow with code 16. Both calls
  // name the instance's part as the base of the tables.
  EXPECT_EQ(closed_lists(), (std::vector<std::vector<uintptr_t>>{
                                {0, 1, part, ccb + 40},
                                {16, reinterpret_cast<uintptr_t>(header), 1, part, ccb + 60}}));
}

// Each object holds the only reference to the next, so a single decrement at the head has to
// delete all 500.
TEST_F(ObjectTest, LongChainIsDeletedInOnePassWithoutRecursion) {
  // More objects than one queue node and one header block hold.
  constexpr int kObjects = 500;
  ClassImage link(0, ClassShape{"LINK", 0, sizeof(OBJECT_REFERENCE), 70, {}, {0}, nullptr, &record_release});
  OBJECT_REFERENCE factory = make_factory(pcb_, link);
  std::vector<OBJECT_HEADER*> headers;
  OBJECT_REFERENCE head = make_instance(factory);
  OBJECT_REFERENCE at = head;
  for (int i = 0; i < kObjects; ++i) {
    headers.push_back(at.header);
    object_names()[at.header] = std::to_string(i);
    // The new instance's count belongs to the reference stored in its predecessor; the copy in at
    // is only used to walk on and is not counted.
    if (i + 1 < kObjects) *part_reference(at) = make_instance(factory);
    at = *part_reference(at);
  }
  QTRYCORFC(head.header, -1, &area_);
  ASSERT_EQ(lifecycle_events().size(), 2u * kObjects);
  for (int i = 0; i < kObjects; ++i) {
    // Every object logs two events, finalize then release, so object i has its finalize event at
    // index 2 * i. This also proves that the chain is deleted from head to tail.
    EXPECT_EQ(lifecycle_events()[2 * i], "finalize " + std::to_string(i));
    EXPECT_FALSE(live_header(pcb_, headers[i]));
  }
  // The headers and records are used again.
  OBJECT_REFERENCE again = make_instance(factory);
  EXPECT_TRUE(live_header(pcb_, again.header));
}

// Replaces the object storage entry and refuses every request, whatever its code.
intptr_t no_object_storage(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
  return -1;
}

using ObjectDeathTest = ObjectTest;

// The same failed request is made in two ways. Code 20 with the PCB returns -1 to its caller,
// while code 0 with a program's control area ends the run with a message naming the class.
TEST_F(ObjectDeathTest, NoStorageEndsTheRunForCompiledCodeOnly) {
  ClassImage starved(0, ClassShape{"STARVED", 0, 4});
  pcb_->vector.QTR1MOBJ = &no_object_storage;
  OBJECT_REFERENCE target{};
  void* request[2] = {starved.fai(), &target};
  EXPECT_EQ(QTR1IOBJ(reinterpret_cast<intptr_t>(pcb_), 20, reinterpret_cast<intptr_t>(request), 0, 0, 0, 0, 0), -1);
  PROGRAM_CONTROL_AREA area{};
  area.pcb = pcb_;
  EXPECT_EXIT(QTR1IOBJ(reinterpret_cast<intptr_t>(&area), 0, reinterpret_cast<intptr_t>(request), 0, 0, 0, 0, 0),
              testing::ExitedWithCode(255), "QTR0101I-U .*FACTORY OBJECT CLASS=STARVED");
}

// Each misuse must end the run with exit code 255. EXPECT_EXIT runs its statement in a child
// process, so the objects here are unchanged by it and serve the next check.
TEST_F(ObjectDeathTest, MisuseEndsTheRun) {
  ClassImage busy(0, ClassShape{"BUSY", 0, 4});
  OBJECT_REFERENCE factory = make_factory(pcb_, busy);
  OBJECT_REFERENCE instance = make_instance(factory);
  void* part = nullptr;
  OBJECT_REFERENCE null_reference{};
  EXPECT_EXIT(QTR1LOBJ(0, 0, &null_reference, &part), testing::ExitedWithCode(255), "QTR0099I-U .*CODE=9999");
  EXPECT_EXIT(make_instance(null_reference), testing::ExitedWithCode(255), "QTR0099I-U .*CODE=9999");
  EXPECT_EXIT(QTR1LOBJ(0, 16, &instance, &part), testing::ExitedWithCode(255), "QTR0099I-U .*CODE=9999");
  EXPECT_EXIT(QTR1IOBJ(0, 24, 0, 0, 0, 0, 0, 0), testing::ExitedWithCode(255), "QTR0099I-U .*CODE=9999");
  // An object cannot be deleted while a method runs on it.
  pcb_->single_thread = 1;
  // Entering the method makes the count 2 and the usage 1. The -2 then brings the count to 0 while
  // a method is still active, which is the case that must be refused.
  QTR1LOBJ(0, 0, &instance, &part);
  EXPECT_EXIT(QTRYCORFC(instance.header, -2, &area_), testing::ExitedWithCode(255), "QTR0099I-U .*CODE=9999");
  // The child process ended without touching this copy, so the usage is reset by hand for the next
  // case.
  instance.header->usage = 0;
  uint32_t offsets[] = {0};
  REFERENCE_RELEASE_LIST list{1, {{&instance, 1, offsets, 0}}};
  instance.header->count = 0;
  EXPECT_EXIT(QTR1IORF(reinterpret_cast<intptr_t>(rcb_), 8, reinterpret_cast<intptr_t>(&list), 0, 0, 0, 0, 0),
              testing::ExitedWithCode(255), "QTR0099I-U .*CODE=9999")
      << "a count below 0 in single-thread mode";
}

}  // namespace
