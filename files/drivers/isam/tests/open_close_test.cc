// OPEN, build, alternate keys, inquiries and CLOSE through slot 38, on both
// libraries and in both thread modes of isamlib2.
#include <fstream>

#include "files/drivers/isam/tests/isam_test_fixture.h"

namespace isam_testing {
namespace {

using namespace isamdrivers;

// The second half opens the file that the first half leaves on disk, so the first close has to
// succeed before the input OPEN; both IsamFile objects name the same CUSTOMER path.
TEST_P(IsamLibraryTest, OutputBuildsTheFileAndInputOpensItAgain) {
  IsamFile built(value("CUSTOMER"));
  ASSERT_EQ(open(built), 0) << built.acb.result;
  EXPECT_EQ(built.acb.state, kStateBuild | kStateOpened);
  EXPECT_EQ(std::string(built.acb.reported_kind, 4), "PEVO");
  EXPECT_EQ(built.acb.served_type, 6);
  EXPECT_GE(built.acb.handles[0], 0);
  EXPECT_EQ(built.acb.handles[0], built.acb.handles[1]);
  ASSERT_NE(built.rpl.isam_routines, nullptr);
  bool kvdb = GetParam() == Library::kIsamlib;
  // Both isamlib2 thread modes share one set of expectations: no library flag, index 0 of the
  // routine table filled and index 13 null. With isamlib all three are the other way round.
  EXPECT_EQ(built.rpl.library_flags, kvdb ? RPL_LIBRARY_KVDB : 0);
  // The record slots of the bound library only.
  EXPECT_EQ(built.rpl.isam_routines->slot[0] != nullptr, !kvdb);
  EXPECT_EQ(built.rpl.isam_routines->slot[13] != nullptr, kvdb);
  EXPECT_EQ(built.rpl.isam_routines->slot[1], nullptr);
  // Test 130: this OPEN built the file.
  built.acb.sub_code = 130;
  built.acb.type_code = 1;
  // AM_TEST_ACB answers 0 when the property asked about holds and -1 when it does not. sub_code
  // picks the test and type_code refines it, so both have to be set before the call.
  EXPECT_EQ(vise(AM_TEST_ACB, &built.acb), 0);
  ASSERT_EQ(close(built), 0);
  EXPECT_EQ(built.ext()->open_state, kClosed);

  IsamFile again(value("CUSTOMER"));
  again.input();
  ASSERT_EQ(open(again), 0) << again.acb.result;
  // Compared for equality, not bit by bit: a kStateBuild bit beside kStateOpened would mean that
  // the input OPEN had built the file anew.
  EXPECT_EQ(again.acb.state, kStateOpened);
  again.acb.sub_code = 130;
  again.acb.type_code = 1;
  EXPECT_EQ(vise(AM_TEST_ACB, &again.acb), -1);
  // Inquiries 3 and 4 depend on the key of the ACB asked: 0 and 5 for this prime key, 5 and 3 for
  // the alternate key in AlternateKeysAreAddedToABuiltFile. Inquiry 7 gives 0 here and 1 for the
  // variable-length file in OpenModesAndLockValues.
  EXPECT_EQ(inquire(again, 5), 40);
  EXPECT_EQ(inquire(again, 2), 0);
  EXPECT_EQ(inquire(again, 7), 0);
  EXPECT_EQ(inquire(again, 3), 0);
  EXPECT_EQ(inquire(again, 4), 5);
  // Kind test: an opened ISAM file is kind 6 and passes 0, 1, 2, 3.
  again.acb.sub_code = 129;
  for (uint8_t kind : {0, 1, 2, 3, 6}) {
    again.acb.type_code = kind;
    EXPECT_EQ(vise(AM_TEST_ACB, &again.acb), 0) << int(kind);
  }
  again.acb.type_code = 17;
  EXPECT_EQ(vise(AM_TEST_ACB, &again.acb), -1);
  again.acb.type_code = ACB_TYPE_PRIME_KEY_TEST;
  EXPECT_EQ(vise(AM_TEST_ACB, &again.acb), 0) << "the prime key allows no duplicates";
  EXPECT_EQ(close(again), 0);
}

TEST_P(IsamLibraryTest, OpenModesAndLockValues) {
  IsamFile built(value("MODES"), "ESDS");
  ASSERT_EQ(open(built), 0) << built.acb.result;
  ASSERT_EQ(close(built), 0);
  // The two option words go into the ACB and `mode` is the whole open mode expected from them. The
  // default lock depends on the direction: with options_2 at 0, input gets kIsamAutomaticLock but
  // I-O gets kIsamExclusive, the same as lock mode 2.
  struct Case {
    const char* what;
    uint32_t options_1, options_2;
    int32_t mode;
  } cases[] = {
      {"extend", ACB_DIRECTION_INPUT_OUTPUT, ACB_OPT2_EXTEND, kIsamOutput | kIsamExclusive},
      {"input without a lock mode", ACB_DIRECTION_INPUT, 0, kIsamInput | kIsamAutomaticLock},
      {"input, exclusive", ACB_DIRECTION_INPUT, ACB_OPT2_EXCLUSIVE, kIsamInput | kIsamExclusive},
      {"I-O without a lock mode", ACB_DIRECTION_INPUT_OUTPUT, 0, kIsamInputOutput | kIsamExclusive},
      {"lock mode 1", ACB_DIRECTION_INPUT_OUTPUT, ACB_OPT2_LOCK_MODE_1, kIsamInputOutput | kIsamAutomaticLock},
      {"lock mode 2", ACB_DIRECTION_INPUT_OUTPUT, ACB_OPT2_LOCK_MODE_2, kIsamInputOutput | kIsamExclusive},
      {"lock mode 3", ACB_DIRECTION_INPUT_OUTPUT, ACB_OPT2_LOCK_MODE_3, kIsamInputOutput | kIsamManualLock},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new ACB for each case, closed before the next, so that neither option bits nor an
    // exclusive open carry over.
    IsamFile file(value("MODES"), "ESDS");
    file.acb.options_1 = c.options_1;
    file.acb.options_2 = c.options_2;
    EXPECT_EQ(open(file), 0) << file.acb.result;
    EXPECT_EQ(file.ext()->open_mode, c.mode);
    EXPECT_EQ(close(file), 0);
  }
  // A file of variable-length records is built as one and opened as one.
  IsamFile variable(value("VARIABLE"), "ESDS");
  variable.acb.options_2 |= ACB_OPT2_VARIABLE;
  ASSERT_EQ(open(variable), 0) << variable.acb.result;
  ASSERT_EQ(close(variable), 0);
  IsamFile reopened(value("VARIABLE"), "ESDS");
  reopened.input();
  // Assigned, not or-ed as for the build above, so no lock bit is left and the expected mode has
  // the input default, kIsamAutomaticLock, plus kIsamVariableLength.
  reopened.acb.options_2 = ACB_OPT2_VARIABLE;
  ASSERT_EQ(open(reopened), 0) << reopened.acb.result;
  EXPECT_EQ(reopened.ext()->open_mode, kIsamInput | kIsamAutomaticLock | kIsamVariableLength);
  EXPECT_EQ(inquire(reopened, 7), 1);
  EXPECT_EQ(close(reopened), 0);
}

TEST_P(IsamLibraryTest, AlternateKeysAreAddedToABuiltFile) {
  IsamFile prime(value("KEYED"));
  prime.acb.alternate_key_count = 1;
  IsamFile alternate(value("KEYED"));
  alternate.acb.prime = &prime.acb;
  // The alternate ACB borrows entry 1 of the arrays inside `prime`, which therefore has to outlive
  // it; entry 0 stays with the prime key.
  alternate.acb.keys = &prime.keys[1];
  alternate.acb.key_components = &prime.components[1];
  ASSERT_EQ(open(prime), 0) << prime.acb.result;
  prepare(alternate);
  AcbList list{&alternate.acb};
  // The base has to be open by now, because the alternate shares its handle: handles[0] is
  // compared below. Its state is kStateOpened alone, although the base built the file.
  ASSERT_EQ(vise(AM_OPEN_ALTERNATES, list.get()), 0) << alternate.acb.result;
  EXPECT_EQ(alternate.acb.state, kStateOpened);
  EXPECT_EQ(alternate.acb.handles[0], prime.acb.handles[0]);
  EXPECT_EQ(inquire(alternate, 3), 5);
  EXPECT_EQ(inquire(alternate, 4), 3);
  alternate.acb.sub_code = 129;
  alternate.acb.type_code = ACB_TYPE_PRIME_KEY_TEST;
  EXPECT_EQ(vise(AM_TEST_ACB, &alternate.acb), -1) << "the alternate key allows duplicates";
  // A close list gives an alternate ACB its base's feedback only.
  AcbList both{&prime.acb, &alternate.acb};
  EXPECT_EQ(vise(AM_CLOSE, both.get()), 0);
  EXPECT_EQ(alternate.acb.result, 0);
}

TEST_P(IsamLibraryTest, AnAlternateWithoutAnOpenBaseFails) {
  IsamFile base(value("ABSENT"));
  base.input();
  EXPECT_EQ(open(base), -1);
  EXPECT_EQ(base.acb.result, AMC_NOT_FOUND);
  EXPECT_EQ(base.acb.state, kStateFailed);
  IsamFile alternate(value("ABSENT"));
  // The base ACB exists but its OPEN failed, so a non-null `prime` pointer is not enough: the
  // alternate is refused with -1 and marked kStateFailed too.
  alternate.acb.prime = &base.acb;
  prepare(alternate);
  AcbList list{&alternate.acb};
  EXPECT_EQ(vise(AM_OPEN_ALTERNATES, list.get()), -1);
  EXPECT_EQ(alternate.acb.state, kStateFailed);
}

TEST_P(IsamLibraryTest, ProcessEndClosesWithoutCallingTheLibrary) {
  IsamFile file(value("ENDING"));
  ASSERT_EQ(open(file), 0);
  // While this bit is set, close reports success yet leaves open_state at kOpen. The bit is
  // cleared before the second close, which then really closes the file.
  pcb_->state_flags |= PCB_STATE_DETACHING;
  EXPECT_EQ(close(file), 0);
  pcb_->state_flags &= static_cast<uint8_t>(~PCB_STATE_DETACHING);
  EXPECT_EQ(file.ext()->open_state, kOpen) << "the library was not asked";
  EXPECT_EQ(close(file), 0);
  EXPECT_EQ(file.ext()->open_state, kClosed);
}

INSTANTIATE_TEST_SUITE_P(Libraries, IsamLibraryTest,
                         testing::Values(Library::kIsamlib2Threads, Library::kIsamlib2Single, Library::kIsamlib),
                         library_name);

TEST_F(IsamTest, AnExistingEmptyFileIsBuiltOnTheSecondAttempt) {
  // The temporary stream creates a file of zero bytes and is destroyed at the end of the
  // statement, so nothing holds the file when the OPEN below meets it.
  std::ofstream(folder_.file("EMPTY")).flush();
  IsamFile file(value("EMPTY"), "ESDS");
  file.input_output();
  ASSERT_EQ(open(file), 0) << file.acb.result;
  EXPECT_EQ(file.acb.state, kStateBuildAfterFailure | kStateOpened);
  file.acb.sub_code = 130;
  file.acb.type_code = 1;
  EXPECT_EQ(vise(AM_TEST_ACB, &file.acb), -1) << "built after a failure, not by an output OPEN";
  EXPECT_EQ(close(file), 0);
}

TEST_F(IsamTest, ARelativeFileIsBuiltByItsOwnEntry) {
  IsamFile file(value("NUMBERS"), "RRDS");
  file.acb.options_1 |= 0x80000000u;
  ASSERT_EQ(open(file), 0) << file.acb.result;
  // No key part is described for a relative file; records are found by number instead.
  EXPECT_EQ(file.ext()->key.parts, 0);
  // The relative driver's RPL points at the record-number variable.
  auto* area = static_cast<IsamThreadArea*>(rcb_->isam_thread_area);
  // The RPL holds the address of the thread area's variable, not a copy of its value, so it is
  // usable only while that area exists.
  EXPECT_EQ(file.rpl.record_number_copy, reinterpret_cast<uint32_t*>(&area->record_number));
  EXPECT_EQ(close(file), 0);
}

}  // namespace
}  // namespace isam_testing
