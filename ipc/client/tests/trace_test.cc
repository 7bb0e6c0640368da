// The debug log and the CSV trace, written by a program of a child process
// (the library reads these options when it loads): two threads trace at
// once into files that rotate after 3 lines; Python's csv module reads them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "ipc/client/tests/client_fixture.h"
#include "testing/local_processes.h"
#include "testing/read_file.h"

namespace ipctest {
namespace {

using Trace = ClientFixture;

// The child's part: run by the parents below, with the trace options set
// (IPCTEST_TRACE_ON: the trace is expected to work, and its requests carry
// the whole header with the flags, the process id and the thread id).
TEST_F(Trace, DISABLED_TwoThreadsExchange) {
  ScriptedServer server({{status_reply(0, 0)}, {data_reply(0, "AB")}, {status_reply(0, 0)},
                         {status_reply(0, 0)}, {data_reply(0, "AB")}, {status_reply(0, 0)}});
  define(server.port());
  auto program = [&] { in_program([] { send_receive_close("AB", "XY", 0); }); };
  std::thread first(program), second(program);
  first.join();
  second.join();
  if (getenv("IPCTEST_TRACE_ON") == nullptr) return;
  for (const auto& request : server.requests()) {
    ASSERT_GE(request.size(), 96u);
    EXPECT_EQ(request[38], 1);
    EXPECT_EQ(request[39], 1);
    EXPECT_NE(word_at(request, 80), 0) << "process id";
    EXPECT_NE(word_at(request, 84), 0) << "thread id";
  }
}

// Python's view of the trace folder: for each file its environment block's
// first and last lines, its rows' column counts and sequence numbers.
constexpr const char* kReadTraces = R"(
import csv, glob, sys
for name in sorted(glob.glob(sys.argv[1] + '/ZEV_LOG_COBCI_*.csv')):
    lines = open(name, newline='').read().split('\n')
    title = '<Count>,<DateTime>,<Func>,<Proc>,<Status>,<EtcMess>,<ThID>,<Line>'
    if title not in lines:
        print(name[-5:], 'empty' if lines == [''] else 'no block')
        continue
    rows = list(csv.reader(lines[lines.index(title) + 1:-1]))
    print(name[-5:], lines[1].startswith('/* Environment Datas'), len(rows), all(len(r) == 8 for r in rows),
          all(int(b[0]) == int(a[0]) + 1 for a, b in zip(rows, rows[1:])))
)";

// The environment block of a trace file against what Python reads from the
// system: host name and address, procfs memory counts, one "Hard Drive" line
// per mounted device with statvfs's total, the program's path.
constexpr const char* kCheckBlock = R"(
import glob, os, socket, sys
lines = open(glob.glob(sys.argv[1] + '/ZEV_LOG_COBCI_*_1.csv')[0]).read().split('\n')
block = lines[2:lines.index('/* Environment Datas End -------------------------------------------------------*/')]
values, drives = {}, []
for line in block:
    key, _, value = line.partition(',')
    if key == 'Hard Drive':
        drives.append(value.split(','))
    else:
        values[key] = value
memory = {l.split(':')[0]: int(l.split()[1]) for l in open('/proc/meminfo')}
name = socket.gethostname()
def total(folder):
    sizes = os.statvfs(folder)
    return sizes.f_blocks * sizes.f_frsize // 1024
print(values['Computer name'] == name, values['Winsock version'] == '2.2', values['Host name'] == name,
      values['IP Addres'] == socket.getaddrinfo(name, 0, socket.AF_INET, socket.SOCK_STREAM)[0][4][0],
      int(values['Total memory(KB)']) == memory['MemTotal'],
      int(values['Total Paging file(KB)']) == memory['SwapTotal'],
      0 <= int(values['Using memory(%)']) <= 100, values['IPCPROG fullpath'] == sys.argv[2],
      [d[0] for d in drives] == [l.split()[1] for l in open('/proc/self/mounts') if l.startswith('/dev/')],
      all(d[3] == 'Total(KB):%d' % total(d[0]) for d in drives))
)";

TEST_F(Trace, TwoThreadsTraceIntoRotatingFilesThatCsvReadersRead) {
  std::string folder = dir_.file("traces");
  std::filesystem::create_directory(folder);
  std::string self = std::filesystem::read_symlink("/proc/self/exe");
  std::string command = "cd " + dir_.path().string() + " && env '@ZEV_COBCICL_EXLOG=ON' '@ZEV_COBCICL_LOGMAXLINE=3' " +
                        "'@ZEV_COBCICL_LOGDIR=" + folder + "/' '@ZEV_CIDEBUGOUT=YES' " + self +
                        " --gtest_also_run_disabled_tests --gtest_filter=Trace.DISABLED_TwoThreadsExchange 2>&1";
  std::string child = testing_support::command_output(command);
  ASSERT_NE(child.find("[  PASSED  ] 1 test"), std::string::npos) << child;

  std::string script = dir_.file("read_traces.py");
  std::ofstream(script) << kReadTraces;
  std::string seen = testing_support::command_output("python3 " + script + " " + folder);
  // The current file ("_0") holds fewer than four writes; the previous one
  // ("_1") its block and three whole lines, in order.
  EXPECT_TRUE(seen.starts_with("0.csv empty\n") || seen.starts_with("0.csv True 1 True True\n") ||
              seen.starts_with("0.csv True 2 True True\n") || seen.starts_with("0.csv True 3 True True\n"))
      << seen;
  EXPECT_NE(seen.find("\n1.csv True 3 True True\n"), std::string::npos) << seen;
  std::string check = dir_.file("check_block.py");
  std::ofstream(check) << kCheckBlock;
  EXPECT_EQ(testing_support::command_output("python3 " + check + " " + folder + " " + self + " 2>&1"),
            "True True True True True True True True True True\n");

  std::string log = testing_support::read_file(dir_.file("cobcicl.log"));
  EXPECT_EQ(log.rfind("\r\n\r\nNowOpen.\r\n<", 0), 0u) << log;
  EXPECT_NE(log.find(">COBCI_OPEN\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find(">COBCI_CLOSE\r\n"), std::string::npos) << log;
}

// The system-message option's bits: 1 traces each message the waits take
// from the thread's queue, 2 each message left to the default window
// procedure (the window's creation at least); a value past 3 traces none.
TEST_F(Trace, TheSystemMessageBitsChooseWhichWindowMessagesAreTraced) {
  std::string self = std::filesystem::read_symlink("/proc/self/exe");
  struct Case {
    const char* bits;
    bool taken_messages;
    bool default_procedure;
  } cases[] = {{"0", false, false}, {"1", true, false}, {"2", false, true}, {"3", true, true}, {"4", false, false}};
  for (const Case& c : cases) {
    std::string folder = dir_.file(std::string("bits") + c.bits);
    std::filesystem::create_directory(folder);
    std::string command = "env '@ZEV_COBCICL_EXLOG=ON' '@ZEV_COBCICL_LOG_SYSTEMMESSAGE=" + std::string(c.bits) +
                          "' '@ZEV_COBCICL_LOGDIR=" + folder + "/' " + self +
                          " --gtest_also_run_disabled_tests --gtest_filter=Trace.DISABLED_TwoThreadsExchange 2>&1";
    std::string child = testing_support::command_output(command);
    ASSERT_NE(child.find("[  PASSED  ] 1 test"), std::string::npos) << child;
    std::string traced;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) traced += testing_support::read_file(entry.path());
    EXPECT_EQ(traced.find(",GetMessage,Etc,hwnd:0x") != std::string::npos, c.taken_messages) << c.bits;
    EXPECT_EQ(traced.find(",WndProcRcv,DefWindowProc,Etc,msgid:0x00000001 ") != std::string::npos, c.default_procedure)
        << c.bits;
  }
}

TEST_F(Trace, AFileThatCannotBeOpenedOrWrittenStopsTheTraceAndTheProgramGoesOn) {
  std::string self = std::filesystem::read_symlink("/proc/self/exe");
  std::string folder = dir_.file("traces");
  std::filesystem::create_directory(folder);
  struct Case {
    const char* what;
    std::string folder;
    const char* limit;  // the shell's limit of a file's size, in KiB
    const char* box;
  } cases[] = {
      {"a folder that does not exist", dir_.file("missing") + "/", "unlimited", "Cannot Open New Logfile."},
      // A write past the limit fails (SIGXFSZ ignored, as a process may).
      {"a file that cannot grow", folder + "/", "1", "Cannot Write Logfile."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string boxes = dir_.file(std::string("boxes-") + c.limit);
    std::string command = "bash -c \"trap '' XFSZ; ulimit -f " + std::string(c.limit) + "; exec env " +
                          "'@ZEV_COBCICL_EXLOG=ON' '@ZEV_COBCICL_LOGDIR=" + c.folder + "' COBPLAT_MSGBOX_FILE=" +
                          boxes + " " + self +
                          " --gtest_also_run_disabled_tests --gtest_filter=Trace.DISABLED_TwoThreadsExchange\" 2>&1";
    std::string child = testing_support::command_output(command);
    EXPECT_NE(child.find("[  PASSED  ] 1 test"), std::string::npos) << child;
    std::string shown = testing_support::read_file(boxes);
    EXPECT_EQ(shown.find("Error|error|topmost|" + std::string(c.box)), 0u) << shown;
    EXPECT_EQ(shown.find("|Cannot", 25), std::string::npos) << "one box: " << shown;
  }
}

// The folder setting is a prefix used as it stands: without a final slash
// the trace files are named after it, beside it.
TEST_F(Trace, AFolderWithoutAFinalSlashPrefixesTheFileNames) {
  std::string self = std::filesystem::read_symlink("/proc/self/exe");
  std::string command = "env '@ZEV_COBCICL_EXLOG=ON' '@ZEV_COBCICL_LOGDIR=" + dir_.file("run") + "' " + self +
                        " --gtest_also_run_disabled_tests --gtest_filter=Trace.DISABLED_TwoThreadsExchange 2>&1";
  std::string child = testing_support::command_output(command);
  ASSERT_NE(child.find("[  PASSED  ] 1 test"), std::string::npos) << child;
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) names.push_back(entry.path().filename());
  ASSERT_EQ(names.size(), 1u) << "one trace file, no folder";
  EXPECT_TRUE(names[0].starts_with("runZEV_LOG_COBCI_ipcclient_tests_")) << names[0];
}

// Run by an ordinary user: a folder it cannot write.
TEST_F(Trace, ADebugLogThatCannotBeWrittenLosesItsEntriesAndTheCallsSucceed) {
  std::string folder = dir_.file("read-only");
  std::filesystem::create_directory(folder);
  std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  std::string self = std::filesystem::read_symlink("/proc/self/exe");
  std::string command = "cd " + folder + " && env '@ZEV_CIDEBUGOUT=YES' " + self +
                        " --gtest_also_run_disabled_tests --gtest_filter=Trace.DISABLED_TwoThreadsExchange 2>&1";
  std::string child = testing_support::command_output(command);
  EXPECT_NE(child.find("[  PASSED  ] 1 test"), std::string::npos) << child;
  EXPECT_FALSE(std::filesystem::exists(folder + "/cobcicl.log"));
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
}

}  // namespace
}  // namespace ipctest
