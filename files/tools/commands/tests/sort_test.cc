// FU1SORT through the real file manager and sort library, called with both
// syntaxes: character keys in the order of GNU sort, numeric keys in the
// order of GnuCOBOL's SORT (cobc/sort_keys.cbl, run by cobc where it is
// installed, else as cobc/sort_keys.py pinned it), the limits of records and keys, the sort product of
// the settings store, and the output file kept whole by a failing run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "files/tools/tests/command_fixture.h"
#include "platform/os/libraries/dynamic_library.h"
#include "platform/os/logs/log_file.h"
#include "platform/os/settings/registry.h"
#include "testing/tree_paths.h"

namespace {

using filetools_testing::Layout;
using filetools_testing::Outcome;
using Records = std::vector<std::string>;

const Layout kSorted{kFileRecordSequential, 19436, 1};

// The line a warning box of the old syntax leaves in the message file.
std::string warning_box(const std::string& text) { return "COBOL FILE UTILITY|warning|normal|" + text + "\n\n"; }

std::string beside_program(const std::string& file) {
  std::string program = platform::os::executable_path();
  return program.substr(0, program.rfind('/') + 1) + file;
}

class SortCommand : public filetools_testing::CommandTest {
 protected:
  void put_setting(const char* name, const std::string& text) {
    using namespace platform::os;
    RegistryKey key;
    ASSERT_EQ(create_key(registry_root(RegistryRoot::kLocalMachine), "SOFTWARE\\Karnell\\Mirrane",
                         KeyAccess::kReadWrite, key, nullptr),
              RegistryResult::kSuccess);
    ASSERT_EQ(set_value(key, name, kValueString, text + '\0'), RegistryResult::kSuccess);
  }

  // Sorts `input` with the new syntax; the outcome.
  Outcome sort(const std::string& input_option, const std::string& keys, const std::string& input = "in.dat",
               const std::vector<std::string>& more = {}) {
    std::vector<std::string> arguments{"fileorder", "-o", path("out.dat"), "-s" + keys, input_option};
    arguments.insert(arguments.end(), more.begin(), more.end());
    arguments.insert(arguments.end(), {path(input), "-g"});
    return run(FU1SORT, arguments);
  }

  testing_support::TempDir store_;
  testing_support::ScopedEnv machine_{"COBPLAT_REGISTRY_MACHINE", store_.path().c_str()};
};

// Records of 12 to 30 characters without blanks, from a small alphabet so
// that keys repeat and the order of equal keys shows.
Records random_lines(unsigned seed, int count) {
  std::mt19937 random(seed);
  const std::string alphabet = "abAB0~";
  Records lines;
  for (int i = 0; i < count; ++i) {
    std::string line(12 + random() % 19, ' ');
    for (char& c : line) c = alphabet[random() % alphabet.size()];
    lines.push_back(line);
  }
  return lines;
}

TEST_F(SortCommand, CharacterKeysInTheOrderOfGnuSort) {
  const Records lines = random_lines(62, 600);
  make("in.dat", filetools_testing::kVariable, lines);
  {
    std::ofstream text(path("in.txt"), std::ios::binary);
    for (const std::string& line : lines) text << line << '\n';
  }
  std::string command = "LC_ALL=C sort -s -k1.3,1.5 -k1.8,1.9r " + path("in.txt") + " > " + path("gnu.txt");
  ASSERT_EQ(std::system(command.c_str()), 0);
  Records expected;
  std::ifstream gnu(path("gnu.txt"));
  for (std::string line; std::getline(gnu, line);) expected.push_back(line);
  ASSERT_EQ(expected.size(), lines.size());

  struct Case {
    std::vector<std::string> arguments;
    std::string shown;  // console or boxes
  } cases[] = {
      {{"fileorder", "-o", path("out.dat"), "-s(X,2,3);(X,7,2),D", "-iS,v,40", path("in.dat"), "-g"},
       "600 records were written.\n"},
      {{"fu", "-o" + path("out.dat"), "-s(2,3,ASC,ACND)(7,2,ASC,RVRS)", "-iSv(40)", path("in.dat")},
       "COBOL FILE UTILITY|information|normal|600 records were written.\n\n"},
      // The text file itself, as a line sequential input.
      {{"fileorder", "-o", path("out.dat"), "-s(1,2,3);(1,7,2),D", "-iL,v,40", path("in.txt"), "-g"},
       "600 records were written.\n"},
  };
  for (const Case& c : cases) {
    std::remove(path("out.dat").c_str());
    Outcome outcome = run(FU1SORT, c.arguments);
    ASSERT_EQ(outcome.result, 0) << outcome.console << outcome.boxes;
    EXPECT_EQ(c.arguments[0] == "fu" ? outcome.boxes : outcome.console, c.shown);
    EXPECT_EQ(records("out.dat", kSorted), expected) << c.arguments[3];
  }
}

// GnuCOBOL writes a negative overpunched digit as 0x70-0x79; the sort
// library's ASCII character mode takes 0x50-0x59.
std::string with_sign_zone(std::string record, uint8_t from, uint8_t to) {
  for (size_t at : {3, 20}) {
    auto byte = static_cast<uint8_t>(record[at]);
    if (byte >= from && byte <= from + 9) record[at] = static_cast<char>(byte - from + to);
  }
  return record;
}

const std::string kGnuCobolFolder = "files/tools/commands/tests/cobc/";

Records fixed_records(const std::string& bytes, size_t length) {
  Records records;
  for (size_t at = 0; at + length <= bytes.size(); at += length) records.push_back(bytes.substr(at, length));
  return records;
}

Records stored_records(const std::string& file, size_t length) {
  return fixed_records(testing_support::read_file(testing_support::in_source(kGnuCobolFolder + file)), length);
}

bool cobc_installed() {
  const char* path = std::getenv("PATH");
  std::string folders = path != nullptr ? path : "";
  for (size_t start = 0; start <= folders.size();) {
    size_t end = std::min(folders.find(':', start), folders.size());
    if (end > start && std::filesystem::exists(folders.substr(start, end - start) + "/cobc")) return true;
    start = end + 1;
  }
  return false;
}

// GnuCOBOL's SORT of keys.in into keys1.out .. keys4.out in `folder`, run
// now by cobc where it is installed; false when it could not be run.
bool run_gnucobol_sort(const std::string& folder) {
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(testing_support::in_source(kGnuCobolFolder + "keys.in"), folder + "/keys.in",
                             std::filesystem::copy_options::overwrite_existing);
  std::string program = testing_support::in_source(kGnuCobolFolder + "sort_keys.cbl");
  std::string command = "cd '" + folder + "' && cobc -x -o sortkeys '" + program + "' && ./sortkeys";
  return std::system(command.c_str()) == 0;
}

TEST_F(SortCommand, NumericKeysInTheOrderOfGnuCobolSort) {
  // The orders GnuCOBOL gives: from cobc itself where it is installed, else
  // as cobc/sort_keys.py stored them.
  bool live = cobc_installed();
  std::string gnucobol = path("gnucobol");
  if (live) {
    ASSERT_TRUE(run_gnucobol_sort(gnucobol)) << "cobc could not compile or run sort_keys.cbl";
  }
  auto gnucobol_order = [&](const std::string& file) {
    return live ? fixed_records(testing_support::read_file(gnucobol + "/" + file), 35) : stored_records(file, 35);
  };
  const Records gnucobol_input = stored_records("keys.in", 35);
  ASSERT_EQ(gnucobol_input.size(), 300u);
  Records input;
  for (const std::string& record : gnucobol_input) input.push_back(with_sign_zone(record, 0x70, 0x50));
  const Layout fixed{kFileRecordSequential, 35};
  make("keys.dat", fixed, input);

  // Leading overpunched, leading separate, trailing separate and trailing
  // overpunched zoned keys, packed, big-endian and native binary, COMP-1
  // and characters; the third in the old syntax.
  struct Case {
    std::vector<std::string> arguments;
    const char* expected;
  } cases[] = {
      {{"fileorder", "-s(S9L,3,4);(S9PD,21,7),D", "-iS,f,35"}, "keys1.out"},
      {{"fileorder", "-s(S9LS,7,4);(C1,31,4)", "-iS,f,35"}, "keys2.out"},
      {{"fu", "-s(12,5,ATS,RVRS)(25,4,FBI,ACND)(29,2,FBI86,ACND)", "-iSf(35)"}, "keys3.out"},
      {{"fileorder", "-s(S9,17,4);(X,0,3),D", "-iS,f,35"}, "keys4.out"},
  };
  for (Case& c : cases) {
    std::remove(path("out.dat").c_str());
    std::vector<std::string> arguments = c.arguments;
    if (arguments[0] == "fu") {
      arguments.insert(arguments.begin() + 1, "-o" + path("out.dat"));
      arguments.push_back(path("keys.dat"));
    } else {
      arguments.insert(arguments.begin() + 1, {"-o", path("out.dat")});
      arguments.insert(arguments.end(), {path("keys.dat"), "-g"});
    }
    Outcome outcome = run(FU1SORT, arguments);
    ASSERT_EQ(outcome.result, 0) << outcome.console << outcome.boxes;
    Records sorted = records("out.dat", kSorted);
    Records expected = gnucobol_order(c.expected);
    ASSERT_EQ(sorted.size(), expected.size()) << c.expected;
    for (size_t i = 0; i < sorted.size(); ++i) {
      ASSERT_EQ(with_sign_zone(sorted[i], 0x50, 0x70), expected[i]) << c.expected << " record " << i;
    }
  }
}

// The limits of records and keys, each with the line it shows; a limit
// that is met passes (an empty input sorts into an empty output).
TEST_F(SortCommand, LimitsOfRecordsAndKeys) {
  make("in.dat", filetools_testing::kVariable, {});
  std::string many_keys = "(X,0,1)";
  for (int i = 1; i < 65; ++i) many_keys += ";(X,0,1)";
  struct Case {
    std::string input_option;
    std::string keys;
    std::string shown;
  } cases[] = {
      {"-iS,f,19436", "(X,0,1)", "0 records were written.\n"},
      {"-iS,f,19437", "(X,0,1)", "The record length is longer than 19436 bytes.\n"},
      {"-iS,v,19436", "(X,0,16382)", "0 records were written.\n"},
      {"-iS,f,0", "(X,0,1)", "The record length is 0.\n"},
      {"-iS,v,10", many_keys, "More than 64 sort keys are given.\n"},
      {"-iS,v,100", "(X,0,2);(S9PD,0,64)", "Sort key 2: the key length is out of range.\n"},
      {"-iS,v,100", "(X,0,2);(X,0,16383)", "Sort key 2: the key length is out of range.\n"},
      {"-iS,v,10", "(X,8,2)", "0 records were written.\n"},
      {"-iS,v,10", "(X,0,1);(X,9,2)", "Sort key 2 lies beyond the record.\n"},
      {"-iS,v,10", "(X,0,1),Z;(X,1,1)", "Sort key 1: the order is not allowed.\n"},
  };
  for (const Case& c : cases) {
    std::remove(path("out.dat").c_str());
    Outcome outcome = sort(c.input_option, c.keys);
    EXPECT_EQ(outcome.console, c.shown) << c.input_option << " " << c.keys.substr(0, 20);
    bool sorted = c.shown.find("records were written") != std::string::npos;
    EXPECT_EQ(outcome.result, sorted ? 0 : -1);
    // An empty input sorts into an empty output file.
    if (sorted) {
      EXPECT_EQ(records("out.dat", kSorted), Records{});
    }
  }
  // Keys of the old syntax that the new one cannot write: a floating key
  // of 6 bytes; a bit key at the record length passes the command's check
  // and is refused by the sort library (error 59) for lying outside the
  // record.
  struct BoxCase {
    std::string keys;
    std::string shown;
  } boxes[] = {
      {"(0,6,IFL,ACND)", "Sort key 1: the key length is out of range."},
      {"(0,1,ASC,ACND)(0,0,BIT,ACND)", "Sort key 2: the key length is out of range."},
      {"(10,255,BIT,ACND)", "The sort library could not begin the sort (error 59)."},
      {"(11,1,BIT,ACND)", "Sort key 1 lies beyond the record."},
  };
  // The old syntax may leave the record format out.
  Outcome no_format = run(FU1SORT, {"fu", "-o" + path("out.dat"), "-s(0,1,ASC,ACND)", "-iS", path("in.dat")});
  EXPECT_EQ(no_format.boxes, warning_box("The input record format is missing or not allowed."));
  for (const BoxCase& c : boxes) {
    Outcome outcome = run(FU1SORT, {"fu", "-o" + path("out.dat"), "-s" + c.keys, "-iSv(10)", path("in.dat")});
    EXPECT_EQ(outcome.result, -1);
    EXPECT_EQ(outcome.boxes, warning_box(c.shown)) << c.keys;
  }
  EXPECT_EQ(folder_names(), (std::vector<std::string>{"in.dat"})) << "a failed sort leaves no output";
}

TEST_F(SortCommand, RefusedCommandLines) {
  make("in.dat", filetools_testing::kVariable, {"abc"});
  struct Case {
    std::vector<std::string> arguments;
    std::string shown;
  } cases[] = {
      {{"fileorder", "-s(X,0,1)", "-iS,v,10", "-g"}, "The input file name is missing.\n"},
      {{"fileorder", "-s(X,0,1)", "-iS,v,10", path("in.dat"), "-g"}, "The output file name is missing.\n"},
      {{"fileorder", "-o", path("out"), "-s(X,0,1)", path("in.dat"), "-g"},
       "The input organization is missing or not allowed.\n"},
      {{"fileorder", "-o", path("out"), "-iS,v,10", path("in.dat"), "-g"}, "No sort key is given.\n"},
      {{"fileorder", "-o", path("out"), "-s(X,0,1)", "-iS,v,10", path("missing.dat"), "-g"},
       path("missing.dat") + ": file error 5.\n"},
  };
  for (const Case& c : cases) {
    Outcome outcome = run(FU1SORT, c.arguments);
    EXPECT_EQ(outcome.result, -1) << c.shown;
    EXPECT_EQ(outcome.console, c.shown);
  }
  EXPECT_EQ(folder_names(), (std::vector<std::string>{"in.dat"}));
}

TEST_F(SortCommand, RecordsThatDoNotFitTheGivenLength) {
  make("in.dat", filetools_testing::kVariable, {"abcdef", "abcdefghijkl", "abc"});
  // The second record is longer than 10 bytes.
  EXPECT_EQ(sort("-iS,v,10", "(X,0,2)").console, "Record 2 is longer than the record length.\n");
  // Twelve bytes read as fixed 8-byte records: the second is short.
  make("fixed.dat", {kFileRecordSequential, 6}, {"abcdef", "ghijkl"});
  EXPECT_EQ(sort("-iS,f,8", "(X,0,2)", "fixed.dat").console, "Record 2 is shorter than the record length.\n");
  EXPECT_EQ(folder_names(), (std::vector<std::string>{"fixed.dat", "in.dat"}));
}

TEST_F(SortCommand, IndexedAndRelativeInputs) {
  make("in.idx", filetools_testing::kKeyed, {"0003BBBcc", "0001AAAaa", "0002BBBbb", "0004AAAdd"});
  Outcome indexed = sort("-iI", "(X,4,3),D;(X,7,2)", "in.idx");
  ASSERT_EQ(indexed.result, 0) << indexed.console;
  EXPECT_EQ(records("out.dat", kSorted), (Records{"0002BBBbb", "0003BBBcc", "0001AAAaa", "0004AAAdd"}));

  make("in.rel", {kFileRelative, 4}, {"d004", "b002", "c003", "a001"});
  std::remove(path("out.dat").c_str());
  Outcome relative = run(FU1SORT, {"fu", "-o" + path("out.dat"), "-s(1,3,AZD,RVRS)", "-iRf(4)", path("in.rel")});
  ASSERT_EQ(relative.result, 0) << relative.boxes;
  EXPECT_EQ(records("out.dat", kSorted), (Records{"d004", "c003", "b002", "a001"}));
}

// Failures of the sort library's work file, each with its message; the
// library is given too little memory to hold the records.
TEST_F(SortCommand, WorkFileFailures) {
  Records lines;
  for (int i = 0; i < 2000; ++i) lines.push_back(std::to_string(7919 * i % 2000) + std::string(96, 'x'));
  make("in.dat", filetools_testing::kVariable, lines);
  testing_support::ScopedEnv budget("RANOX_MEMORY", "40000");
  testing_support::ScopedEnv temp("TEMP", nullptr), tmpdir("TMPDIR", nullptr);
  struct Case {
    bool folder;
    const char* fault;
    std::string shown;
  } cases[] = {
      {false, nullptr, "The sort work file cannot be created.\n"},
      {true, "private_file_create=30", "The sort work file cannot be opened.\n"},
      {true, "private_file_write=28", "The sort work file is full.\n"},
      {true, "private_file_write=5", "The sort work file cannot be read or written.\n"},
      {true, "private_file_read=5", "The sort work file cannot be read or written.\n"},
      {true, nullptr, "2000 records were written.\n"},
  };
  for (const Case& c : cases) {
    testing_support::ScopedEnv work("RANOX_TMPDIR", c.folder ? folder_.path().c_str() : nullptr);
    testing_support::ScopedEnv fault("COBPLAT_FAULT", c.fault);
    EXPECT_EQ(sort("-iS,v,100", "(X,0,4)").console, c.shown) << (c.fault ? c.fault : "");
  }
  Records sorted = records("out.dat", kSorted);
  EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
  EXPECT_EQ(sorted.size(), lines.size());
}

// A sort product registered in the settings store is used with the
// interface word 0x11300000; with an EBCDIC code set it is the only
// library taken.
TEST_F(SortCommand, RegisteredSortProduct) {
  const std::string substitute = beside_program("libsortsubstitute.so");
  // Held open by the test, so that what it records outlives each run.
  platform::os::LibraryHandle held = platform::os::load_library(substitute);
  ASSERT_NE(held, nullptr);
  auto record = platform::os::find_entry<const char* (*)()>(held, "SortSubstituteRecord");
  auto keys = platform::os::find_entry<const char* (*)()>(held, "SortSubstituteKeys");
  make("in.dat", filetools_testing::kVariable, {"b2", "a1", "b1", "a2"});
  const Records sorted{"a2", "a1", "b2", "b1"};

  // ebcdick without a product: recordcollator is not taken.
  EXPECT_EQ(sort("-iS,v,10", "(X,0,1)", "in.dat", {"-kebcdick"}).console, "The sort library cannot be used.\n");
  put_setting("DLL_Name", substitute);
  EXPECT_EQ(sort("-iS,v,10", "(X,0,1)", "in.dat", {"-kebcdick"}).console, "The sort library cannot be used.\n")
      << "a product without a version";
  put_setting("Ver", "V01.0L29");
  EXPECT_EQ(sort("-iS,v,10", "(X,0,1)", "in.dat", {"-kebcdica"}).console, "The sort library cannot be used.\n");
  EXPECT_STREQ(record(), "");

  put_setting("Ver", "V01.0L30");
  Outcome ebcdic = sort("-iS,v,10", "(X,0,1);(X,1,1),D", "in.dat", {"-kebcdick"});
  ASSERT_EQ(ebcdic.result, 0) << ebcdic.console;
  EXPECT_EQ(records("out.dat", kSorted), sorted);
  EXPECT_STREQ(record(), "open 11300000 kind 236 memory 0 byte9 0 list none zero no;close;");
  EXPECT_STREQ(keys(), "177/16 177/32;");

  // The native code set takes the product too; UTF-16 keys (big-endian
  // with ",BE") and a collating key reach it with their type codes.
  std::remove(path("out.dat").c_str());
  ASSERT_EQ(sort("-iS,v,10", "(X,0,1);(X,1,1),D").result, 0);
  EXPECT_EQ(records("out.dat", kSorted), sorted);
  std::remove(path("out.dat").c_str());
  ASSERT_EQ(sort("-iS,v,10", "(N,0,1)", "in.dat", {"-kunicode,BE"}).result, 0);
  // Compared as big-endian UTF-16 units ("b1" is 0x6231, "a2" 0x6132).
  EXPECT_EQ(records("out.dat", kSorted), (Records{"a1", "a2", "b1", "b2"}));
  std::remove(path("out.dat").c_str());
  Outcome collated = run(FU1SORT, {"fu", "-o" + path("out.dat"), "-s(0,1,COL,ACND)(1,2,UCS,RVRS)", "-iSv(10)",
                                   path("in.dat")});
  // The key list carries no collating table, which recordcollator refuses.
  EXPECT_EQ(collated.boxes, warning_box("The sort library could not begin the sort (error 59)."));
  EXPECT_STREQ(record(),
               "open 11300000 kind 236 memory 0 byte9 0 list none zero no;close;"
               "open 11300000 kind 237 memory 0 byte9 0 list none zero no;close;"
               "open 11300000 kind 237 memory 0 byte9 0 list none zero no;close;"
               "open 11300000 kind 237 memory 0 byte9 0 list none zero no;close;");
  EXPECT_STREQ(keys(), "177/16 177/32;161/16 161/32;214/16;202/16 213/32;");

  // A named library without the sort entries: recordcollator for the
  // native code set, 1197 for EBCDIC.
  put_setting("DLL_Name", beside_program("libfiletoolmsg.so"));
  std::remove(path("out.dat").c_str());
  ASSERT_EQ(sort("-iS,v,10", "(X,0,1);(X,1,1),D").result, 0);
  EXPECT_EQ(records("out.dat", kSorted), sorted);
  std::remove(path("out.dat").c_str());
  EXPECT_EQ(sort("-iS,v,10", "(X,0,1)", "in.dat", {"-kebcdick"}).console, "The sort library cannot be used.\n");
  platform::os::free_library(held);
}

// The output is written under a fresh name and put in place only when the
// sort succeeded: an existing file the user allowed to replace stays
// whole when the run fails.
TEST_F(SortCommand, ExistingOutputIsReplacedOnlyBySuccess) {
  make("in.dat", filetools_testing::kVariable, {"b", "a"});
  make("out.dat", filetools_testing::kVariable, {"old"});
  Outcome console = sort("-iS,v,10", "(X,0,1)");
  EXPECT_EQ(console.console, path("out.dat") + ": file error 40.\n");

  auto old_syntax = [&](const std::string& keys) {
    return run(FU1SORT, {"fu", "-o" + path("out.dat"), "-s" + keys, "-iSv(10)", path("in.dat")});
  };
  {
    testing_support::ScopedEnv no{"COBPLAT_MSGBOX_ANSWER", "NO"};
    Outcome declined = old_syntax("(0,1,ASC,ACND)");
    EXPECT_EQ(declined.result, 0);
    EXPECT_EQ(declined.boxes, warning_box("OUTPUT FILE " + path("out.dat") + " exists already. Overwrite it?"));
  }
  Outcome failed = old_syntax("(10,1,BIT,ACND)");
  EXPECT_EQ(failed.result, -1);
  EXPECT_EQ(records("out.dat", kSorted), (Records{"old"}));
  EXPECT_EQ(folder_names(), (std::vector<std::string>{"in.dat", "out.dat"}));

  ASSERT_EQ(old_syntax("(0,1,ASC,ACND)").result, 0);
  EXPECT_EQ(records("out.dat", kSorted), (Records{"a", "b"}));
  EXPECT_EQ(folder_names(), (std::vector<std::string>{"in.dat", "out.dat"}));

  // A file sorted onto itself: read whole before its name is taken over.
  Outcome in_place = run(FU1SORT, {"fu", "-o" + path("in.dat"), "-s(0,1,ASC,RVRS)", "-iSv(10)", path("in.dat")});
  ASSERT_EQ(in_place.result, 0) << in_place.boxes;
  EXPECT_EQ(records("in.dat", kSorted), (Records{"b", "a"}));
}

}  // namespace
