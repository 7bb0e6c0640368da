// Programs played through the real driver and presdispatch into the
// destinations' stand-ins: the QOLN driver, the inter-application client
// (the real one, with the stand-in server),
// the VRKE driver, the job check and callback libraries, a READ completing
// for another file, and the binding mutex's failures.
#include <dlfcn.h>

#include "print/files/presdispatch/tests/communication_server.h"
#include "print/files/presdispatch/tests/destination_fixture.h"

namespace {

using namespace destination_testing;
using namespace spool_testing;
using recdrivers_testing::reports;
using testing_support::ScopedEnv;

const std::string kNoPartner(8, ' ');

// A record as the journal shows it.
std::string record_of(SpoolFile& file) {
  std::string text(file.storage.record, file.block()->record_length);
  for (char& c : text) c = c == '\0' ? '.' : c;
  return text;
}

class PlayedProgramTest : public PlayedTest {
 protected:
  void presentation(SpoolFile& file, const char* type) { file.destination(type); }
};

TEST_F(PlayedProgramTest, QolnFileWritesReadsAndCloses) {
  StandIn qoln("destinations", "qolndriver");
  SpoolFile file(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "REPORT1", 2);
  presentation(file, "APL");
  ASSERT_EQ(open({&file}), 0);
  EXPECT_EQ(file.work()->extension.destination_state, 9);
  std::memcpy(file.storage.record, "LINE ONE", 8);
  file.block()->record_length = 8;
  ASSERT_EQ(write(file), 0);
  qoln.script("qffnread", "data=ANSWERED detail=0000");
  ASSERT_EQ(read(file), 0);
  EXPECT_EQ(std::string(file.storage.record, 8), "ANSWERED");
  ASSERT_EQ(close({&file}), 0);
  EXPECT_TRUE(reports().empty());
  EXPECT_EQ(qoln.journal(), "qffnopen OPEN REPORT1 \nqffnwrte WRIT LINE ONE " + kNoPartner +
                                "\nqffnread READ  " + kNoPartner + "\nqffnclos CLOS  " + kNoPartner + "\n");
}

TEST_F(PlayedProgramTest, DestinationFailuresReachTheProgram) {
  StandIn qoln("destinations", "qolndriver");
  SpoolFile file(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "REPORT1", 2);
  presentation(file, "APL");
  ASSERT_EQ(open({&file}), 0);
  qoln.script("qffnwrte", "rc=-1 detail=9A01");
  EXPECT_EQ(write(file), -1);
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].detail, "ERRCD=9A01");
  EXPECT_EQ(file.detail_code(), "9A01");
}

TEST_F(PlayedProgramTest, InterApplicationClientReachedThroughCobci) {
  CommunicationServer server({"SERVER"});
  // The client asks the run unit for its program's code system.
  rcb_->program_control_area = &area_;
  SpoolFile file(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "SERVER,COBCI", 2);
  presentation(file, "XYZ");
  char ld[8] = {'Q', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  file.storage.extension.presentation.items[PRESENTATION_ITEM(16)] = ld;
  char no_wait[2] = {'N', 'W'};  // a WAIT send would wait for a receiver: this program itself
  file.storage.extension.presentation.items[PRESENTATION_ITEM(52)] = no_wait;
  ASSERT_EQ(open({&file}), 0);
  EXPECT_EQ(file.work()->extension.destination_state, 10);
  EXPECT_NE(file.work()->psca.connection, nullptr) << "the client keeps its connection";
  std::memcpy(file.storage.record, "TO SERVER", 9);
  file.block()->record_length = 9;
  ASSERT_EQ(write(file), 0);
  EXPECT_EQ(file.detail_code(), "0000");
  std::memset(file.storage.record, '*', sizeof file.storage.record);
  ASSERT_EQ(read(file), 0);
  EXPECT_EQ(std::string(file.storage.record, 12), "TO SERVER   ") << "the rest of the record area blank-filled";
  ASSERT_EQ(close({&file}), 0);
  rcb_->program_control_area = nullptr;
}

TEST_F(PlayedProgramTest, VrkeOpenFillsTheRoutinesItIsReachedThrough) {
  StandIn vrke("destinations", "vrkedriver");
  SpoolFile file(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "F,VRKE", 2);
  presentation(file, "XYZ");
  ASSERT_EQ(open({&file}), 0);
  ASSERT_EQ(write(file), 0);
  ASSERT_EQ(close({&file}), 0);
  EXPECT_EQ(vrke.journal(), "vrkeopn OPEN F \nvrkewrite WRIT " + record_of(file) + " " + kNoPartner + "\nvrkeclose CLOS  " +
                                kNoPartner + "\n");

  // An open that fails leaves the file no destination.
  SpoolFile refused(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "G,VRKE", 2);
  presentation(refused, "XYZ");
  vrke.script("vrkeopn", "rc=-1 detail=9001");
  reports().clear();
  open({&refused});
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].detail, "ERRCD=9001");
  EXPECT_FALSE(refused.block()->state_flags & FCB_OPEN);
}

TEST_F(PlayedProgramTest, ReadCompletesForAnotherFile) {
  StandIn qoln("destinations", "qolndriver");
  SpoolFile named(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "X", 1);
  SpoolFile other(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "Y", 1);
  presentation(named, "APL");
  presentation(other, "APL");
  char named_status[2] = {'9', '9'}, other_status[2] = {'9', '9'};
  named.block()->file_status = named_status;
  other.block()->file_status = other_status;
  ASSERT_EQ(open({&named, &other}), 0);
  qoln.script("qffnread", "detail=0012 cell2=" + std::to_string(reinterpret_cast<intptr_t>(other.block())));
  ASSERT_EQ(read(named), 0);
  EXPECT_EQ(std::string(other_status, 2), "00");
  EXPECT_EQ(other.detail_code(), "0012");
  EXPECT_EQ(std::string(named_status, 2), "99");
}

TEST_F(PlayedProgramTest, JobCheckGivesEachFileAnObject) {
  StandIn jobs("destinations", "jobcheck");
  SpoolFile first(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "A,ZELDNET", 2);
  SpoolFile second(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "B,ZELDNET", 2);
  presentation(first, "XYZ");
  presentation(second, "XYZ");
  ASSERT_EQ(open({&first, &second}), 0);
  EXPECT_EQ(first.work()->extension.destination_state, 2);
  ASSERT_EQ(write(second), 0);
  EXPECT_EQ(jobs.journal(), "joblchk 1\njobldsp object 1\njobldsp OPEN A \njoblchk 2\njobldsp object 2\n"
                            "jobldsp OPEN B \njobldsp object 2\njobldsp WRIT " + record_of(second) + " " +
                                kNoPartner + "\n");
}

TEST_F(PlayedProgramTest, JobCheckWithoutObjectFailsToLoad) {
  StandIn jobs("destinations", "jobcheck");
  jobs.script("joblchk", "none=1");
  SpoolFile file(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "A,ZELDNET", 2);
  presentation(file, "XYZ");
  open({&file});
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].result, 103);
}

TEST_F(PlayedProgramTest, CallbackLibraryServesEveryFileAndStaysLoaded) {
  std::string path = bin_folder() + "destinations/libprintcallback.so";
  {
    ScopedEnv empty("ZELDP", "");
    StandIn qoln("destinations", "qolndriver");
    SpoolFile file(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "F", 2);
    presentation(file, "APL");
    ASSERT_EQ(open({&file}), 0);
    EXPECT_EQ(file.work()->extension.destination_state, 9) << "an empty ZELDP starts no probe";
    ASSERT_EQ(close({&file}), 0);
    QTR5XSPS_yrunfinl(pcb_);
    rcb_->presentation_flags = 0;
  }
  ScopedEnv wanted("ZELDP", "1");
  SpoolFile first(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "A", 2);
  SpoolFile second(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "B,QOLN", 2);
  presentation(first, "XYZ");
  presentation(second, "APL");
  ASSERT_EQ(open({&first, &second}), 0);
  EXPECT_EQ(second.work()->extension.destination_state, 4) << "the callback library serves every file";
  void* still = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(still, nullptr) << "the callback library stays loaded while its routines are in use";
  ASSERT_EQ(write(first), 0);
  StandIn callback("destinations", "printcallback");
  dlclose(still);
  EXPECT_EQ(callback.journal(), "");  // a fresh journal: the writes below
  ASSERT_EQ(write(second), 0);
  EXPECT_EQ(callback.journal(), "cbwrite WRIT " + record_of(second) + " " + kNoPartner + "\n");
}

TEST_F(PlayedProgramTest, BindingMutexFailures) {
  struct Case {
    const char* fault;
    int16_t result;
  } cases[] = {
      {"mutex_abandoned:presentation_binding", 134},
      {"mutex_timeout:presentation_binding", 135},
      {"mutex_wait:presentation_binding=22", 136},
      {"mutex_release:presentation_binding=1", 136},
  };
  pcb_->single_thread = 0;
  for (const Case& c : cases) {
    StandIn qoln("destinations", "qolndriver");
    SpoolFile file(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "F", 2);
    presentation(file, "APL");
    reports().clear();
    {
      ScopedEnv fault("COBPLAT_FAULT", c.fault);
      open({&file});
    }
    ASSERT_EQ(reports().size(), 1u) << c.fault;
    EXPECT_EQ(reports()[0].result, c.result) << c.fault;
    QTR5XSPS_yrunfinl(pcb_);
    rcb_->presentation_flags = 0;
  }
}

}  // namespace
