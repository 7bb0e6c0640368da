// The router's table and the print API's distribution, each environment in
// a child process of its own (the switches are read when the libraries
// load), with the print agent stand-ins recording what reaches them.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "testing/local_printers.h"
#include "testing/local_processes.h"
#include "testing/read_file.h"
#include "testing/temp_dir.h"

namespace {

struct Case {
  std::string name;
  std::string environment;  // besides the record file and the work folder
  std::string calls;
  std::string output;
  std::string recorded;
};

class RoutingTest : public ::testing::Test {
 protected:
  std::string run(const std::string& environment, const std::string& calls) {
    std::remove(record_.c_str());
    return testing_support::command_output("env -u LM_ID -u _QW_ID -u COBPLAT_LIBRARY_PATH PRINTAGENT_RECORD=" +
                                           record_ + " ZELDTMP=" + dir_.path().string() + " COBPLAT_EVENTLOG_FILE=" +
                                           dir_.file("events") + " " + environment + " " + PROBE_DIR +
                                           "/print_probe " + calls);
  }
  void check(const Case& c) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(run(c.environment, c.calls), c.output);
    EXPECT_EQ(testing_support::read_file(record_), c.recorded);
  }
  std::string info(const std::string& name, const std::string& lines) {
    std::ofstream(dir_.file(name)) << lines;
    return dir_.file(name);
  }

  testing_support::TempDir dir_;
  // The engine's sessions print on a local printer.
  testing_support::LocalPrinters printers_;
  std::string record_ = dir_.file("record");
  const std::string agents_ = std::string("COBPLAT_LIBRARY_PATH=") + AGENT_DIR;
};

TEST_F(RoutingTest, RoutesByKindAndSwitches) {
  const std::string lm = "LM_ID=1 " + agents_;
  const std::string both = "LM_ID=1 _QW_ID=job " + agents_;
  const std::string web = "_QW_ID=job " + agents_;
  const Case cases[] = {
      {"no switch: kind 0 to the engine, kind 3 and up without a route", "",
       "open:0 read:0 write:0 close:0 cancel:0 hwnd:0 write:3 read:4 cancel:1 steal",
       "open:0 -1 C3\nread:0 -1 03\nwrite:0 -1 03\nclose:0 -1 03\ncancel:0 -1 03\nhwnd:0 0 --\n"
       "write:3 -1 9M\nread:4 -1 9M\ncancel:1 -1 9M\nsteal 0\n",
       ""},
      {"LM switch: plain calls to the LM agent, reads to the engine or none", lm,
       "write:0 read:0 read:1 cancel:1 open:1 write:2 pgctl:1 steal",
       "write:0 0 00\nread:0 -1 03\nread:1 -1 9M\ncancel:1 -1 9M\nopen:1 19457 00\nwrite:2 -1 03\n"
       "pgctl:1 0 00\nsteal 1\n",
       "ZelpWriteLM 119\nZelpOpenLM 0\nZelpPgctlLM 119\n"},
      {"both switches: reads and windows to the web agent", both,
       "read:0 write:0 write:2 hwnd:2 openpp:0 lwrite:1",
       "read:0 0 00\nwrite:0 0 00\nwrite:2 0 00\nhwnd:2 0 --\nopenpp:0 22273 00\nlwrite:1 0 00\n",
       "ZelpLReadWeb 119\nZelpWriteLM 119\nZelpWriteWeb 119\nZelpHwndWeb 119\nZelpOpenPPWeb 0\n"
       "ZelpLWriteLM 119\n"},
      {"web switch without the web agent: N9", "_QW_ID=job", "write:2 open:0 hwnd:0 cancel:0 steal",
       "write:2 -1 N9\nopen:0 -1 N9\nhwnd:0 -1 --\ncancel:0 -1 03\nsteal 1\n", ""},
      {"LM switch without the LM agent: N9", "LM_ID=1", "write:0 write:1", "write:0 -1 N9\nwrite:1 -1 N9\n", ""},
      {"LM_ID other than 1 sets nothing", "LM_ID=11 " + agents_, "write:1 steal",
       "write:1 -1 03\nsteal 0\n", ""},
      {"a scripted status comes back", "LMPRINTAGENT_STATUS_ZelpWriteLM=26 " + lm, "write:1 close:1",
       "write:1 -1 26\nclose:1 0 00\n", "ZelpWriteLM 119\nZelpCloseLM 119\n"},
      {"web switch: single jobs are taken", web, "steal", "steal 1\n", ""},
  };
  for (const Case& c : cases) check(c);
}

TEST_F(RoutingTest, TheLongLmIdValueDoesNotCount) {
  const std::string value = "LM_ID=" + std::string(130, '1');
  EXPECT_EQ(run(value + " " + agents_, "steal"), "steal 0\n");
}

TEST_F(RoutingTest, PrintApiDistributesToEngineAndWebDestinations) {
  const std::string a = info("a.ini", "");
  const std::string b = info("b.ini", "");
  const std::string c = info("c.ini", "");
  const std::string job = "job:" + info("job.ini", "DISTRIBUTEP " + a + "\nDISTRIBUTEP " + b + "\nDISTRIBUTEW " + c + "\n");
  const std::string single = "job:" + a;
  const std::string web = "_QW_ID=job " + agents_;
  // The engine's sessions print no form yet: their writes fail with "25"
  // and their reads with "80" (their output reads nothing), and that first
  // failure is what the job reports, while the web destination is still
  // called.
  const std::string engine_and_web = "open index 0 0 00\nwrite -1 25\nread -1 80\nhwnd 0 --\nclose 0 00\n"
                                     "after close -1 03\n";
  const std::string web_calls = "ZelpWriteWeb 22273\nZelpLReadWeb 22273\nZelpHwndWeb 22273\nZelpCloseWeb 22273\n";
  const Case cases[] = {
      {"two P and one W: the W entry has index 0", web, job, engine_and_web,
       "ZelpOpenWeb 0\n" + web_calls},
      {"a single destination is taken by the web agent with index -1", web, single,
       "open index -1 0 00\nwrite 0 00\nread 0 00\nhwnd 0 --\nclose 0 00\nafter close -1 03\n",
       "ZelpOpenWeb -1\n" + web_calls},
      {"the W open fails: the job fails with its status", "WEBPRINTAGENT_STATUS_ZelpOpenWeb=C3 " + web,
       job, "open index 0 -1 C3\n", "ZelpOpenWeb 0\n"},
      {"92 from the last destination ends the write with its record",
       "WEBPRINTAGENT_STATUS_ZelpWriteWeb=92 " + web, job,
       "open index 0 0 00\nwrite -1 92\nread -1 80\nhwnd 0 --\nclose 0 00\nafter close -1 03\n",
       "ZelpOpenWeb 0\n" + web_calls},
      {"without the web switch every destination is the engine's", "", job,
       "open index -1 0 00\nwrite -1 25\nread -1 80\nhwnd 0 --\nclose 0 00\nafter close -1 03\n", ""},
      {"a missing printer information: C3", "", "job:/nonexistent/job.ini", "open index 0 -1 C3\n", ""},
  };
  for (const Case& c : cases) check(c);
}

}  // namespace
