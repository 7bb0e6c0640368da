// Kernel members beyond handles and memory: file mappings shared with the
// file, processes and their exit codes, file searches, temporary names,
// profile strings, version resources (checked with readelf) and code-page
// conversion (checked with Python's own codecs).
#include <gtest/gtest.h>
#include <signal.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "forms/platform/api_members.h"
#include "forms/platform/tests/platform_test_support.h"
#include "testing/local_processes.h"
#include "testing/read_file.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace {

// What a failed ExApi_CreateFile or ExApi_FindFirstFile returns. Mappings and views fail with a
// null pointer instead, so the two checks are not interchangeable.
void* const kInvalidHandle = reinterpret_cast<void*>(intptr_t{-1});

// The search members fill this through a pointer, so the order and width of the fields are part of
// the interface: 44 bytes of numbers come before file_name. The times are 32-bit words because
// 64-bit fields would bring padding after attributes and shift everything behind them.
struct FindData {
  uint32_t attributes;
  uint32_t times[6];
  uint32_t size_high;
  uint32_t size_low;
  uint32_t reserved[2];
  char file_name[260];
  char alternate_name[14];
};

// Filled by ExApi_CreateProcess. The process and thread handles are separate, and the caller
// closes both; process_id is the system's own process number, which kill() accepts.
struct ProcessInformation {
  void* process;
  void* thread;
  uint32_t process_id;
  uint32_t thread_id;
};

TEST(SystemMembers, MappingsShareTheFilesPages) {
  testing_support::TempDir folder;
  const std::string path = folder.file("mapped");
  uint32_t error = 99;
  void* file = ExApi_CreateFile(path.c_str(), 0xC0000000, 0, nullptr, 2, 0, nullptr, &error);
  ASSERT_NE(file, kInvalidHandle);
  // 70,000 bytes reach past the first 64 KiB boundary at 65,536, so a second view can start there
  // and still have 4,464 bytes to show.
  void* mapping = ExApi_CreateFileMapping(file, nullptr, 0x04, 0, 70000, nullptr, &error);
  ASSERT_NE(mapping, nullptr) << error;
  EXPECT_EQ(std::filesystem::file_size(path), 70000u);  // grown to the size asked for
  // A length of 0 maps from the offset to the end of the mapping. The two views overlap: whole +
  // 65536 and tail are different addresses for the same bytes of the file.
  auto* whole = static_cast<char*>(ExApi_MapViewOfFile(mapping, 0x02, 0, 0, 0, &error));
  auto* tail = static_cast<char*>(ExApi_MapViewOfFile(mapping, 0x04, 0, 65536, 0, &error));
  ASSERT_NE(whole, nullptr);
  ASSERT_NE(tail, nullptr);
  memcpy(whole + 65536, "SHARED", 6);
  EXPECT_EQ(std::string(tail, 6), "SHARED");
  EXPECT_EQ(ExApi_MapViewOfFile(mapping, 0x04, 0, 100, 0, &error), nullptr);
  EXPECT_EQ(error, 1132u);  // not on a 64 KiB boundary
  // 65,536 + 10,000 is 75,536, which is more than the 70,000 bytes mapped.
  EXPECT_EQ(ExApi_MapViewOfFile(mapping, 0x04, 0, 65536, 10000, &error), nullptr);
  EXPECT_EQ(error, 5u);     // past the mapping's end
  EXPECT_EQ(ExApi_CloseHandle(mapping, &error), 1);
  memcpy(whole, "FIRST", 5);  // views outlive the mapping's handle
  EXPECT_EQ(ExApi_UnmapViewOfFile(whole, &error), 1);
  // The first call gave the address up, so a second one has no view to find and fails.
  EXPECT_EQ(ExApi_UnmapViewOfFile(whole, &error), 0);
  EXPECT_EQ(error, 487u);
  EXPECT_EQ(ExApi_UnmapViewOfFile(tail, &error), 1);
  ExApi_CloseHandle(file, &error);
  // The file is read only after both views are gone, and it holds what was written through either
  // of them.
  const std::string bytes = testing_support::read_file(path);
  EXPECT_EQ(bytes.substr(0, 5), "FIRST");
  EXPECT_EQ(bytes.substr(65536, 6), "SHARED");

  // Memory of its own, and a read-only mapping that is not written.
  void* memory = ExApi_CreateFileMapping(kInvalidHandle, nullptr, 0x04, 0, 4096, nullptr, &error);
  ASSERT_NE(memory, nullptr);
  auto* view = static_cast<char*>(ExApi_MapViewOfFile(memory, 0x02, 0, 0, 0, &error));
  ASSERT_NE(view, nullptr);
  // The last byte of the 4,096 asked for: with no file behind it, the mapping still has its full
  // size.
  view[4095] = 'x';
  ExApi_UnmapViewOfFile(view, &error);
  ExApi_CloseHandle(memory, &error);
  void* reading = ExApi_CreateFile(path.c_str(), 0x80000000, 1, nullptr, 3, 0, nullptr, &error);
  void* read_only = ExApi_CreateFileMapping(reading, nullptr, 0x02, 0, 0, nullptr, &error);
  ASSERT_NE(read_only, nullptr);
  // The view access 0x02 was granted on the first mapping, and that view was written to. The same
  // request is refused here because the mapping itself was made for reading.
  EXPECT_EQ(ExApi_MapViewOfFile(read_only, 0x02, 0, 0, 0, &error), nullptr);
  EXPECT_EQ(error, 5u);
  ExApi_CloseHandle(read_only, &error);
  ExApi_CloseHandle(reading, &error);
}

// Command lines quoted as the callers' system quotes them (Python's
// subprocess.list2cmdline, which follows that system's C library), started
// with ExApi_CreateProcess: the program gets every argument back as it was.
TEST(SystemMembers, QuotedCommandLinesReachTheProgramWordForWord) {
  testing_support::TempDir folder;
  const std::string generator = folder.file("lines.py");
  // The script writes three lines for each case: the command line, the file the started program
  // will write, and the expected arguments as JSON. The fixed seed gives the same cases on every
  // run with the same Python. No piece contains a line break, which keeps each command on one
  // line. The raw string ends at the first closing parenthesis followed by a double quote, so the
  // script must not contain that pair.
  std::ofstream(generator) << R"(import json, random, subprocess, sys
folder = sys.argv[1]
pieces = ['a', 'b c', ' ', '\t', '"', '\\', '\\\\', '\\"', "'", '']
r = random.Random(149)
echo = 'import json, sys; open(sys.argv[1], "w").write(json.dumps(sys.argv[2:]))'
with open(folder + '/cases', 'w') as cases:
    for n in range(40):
        args = [''.join(r.choice(pieces) for _ in range(r.randint(0, 5))) for _ in range(r.randint(1, 4))]
        out = '%s/words%d' % (folder, n)
        cases.write(subprocess.list2cmdline([sys.executable, '-c', echo, out] + args) + '\n')
        cases.write(out + '\n' + json.dumps(args) + '\n')
)";
  // The generator has to finish before the cases file is opened below.
  testing_support::command_output("python3 " + generator + " " + folder.path().string());
  std::ifstream cases(folder.file("cases"));
  std::string line, words, expected;
  int count = 0;
  while (std::getline(cases, line) && std::getline(cases, words) && std::getline(cases, expected)) {
    ++count;
    uint32_t error = 99;
    ProcessInformation started{};
    // The program comes from the first word of the line, since the first argument is null. The
    // line is passed as a writable buffer, hence data() on a non-const string.
    ASSERT_EQ(ExApi_CreateProcess(nullptr, line.data(), nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr, &started,
                                  &error),
              1)
        << line << " " << error;
    // The started program writes the words file itself, so the file can only be compared after the
    // process has ended.
    EXPECT_EQ(ExApi_WaitForSingleObject(started.process, 0xFFFFFFFF, &error), 0u);
    ExApi_CloseHandle(started.process, &error);
    ExApi_CloseHandle(started.thread, &error);
    // Both sides come from json.dumps with the same settings and neither has a line end, so
    // comparing the texts compares the arguments.
    EXPECT_EQ(testing_support::read_file(words), expected) << line;
  }
  // Without this count a generator that failed would leave the loop with nothing to do, and the
  // test would pass.
  EXPECT_EQ(count, 40);
}

TEST(SystemMembers, ProcessesAndTheirExitCodes) {
  testing_support::TempDir folder;
  uint32_t error = 99;
  ProcessInformation started{};
  // Quotes and backslashes as the callers' command lines have them.
  std::string line = "sh -c \"printf '%s|%s' \\\"$1\\\" \\\"$2\\\" > '" + folder.file("words") +
                     "'; exit 3\" zero \"a b\" c\\\\\\\"d";
  // Three backslashes and a quote in the line become one backslash and a plain quote, so the last
  // argument arrives as c\"d. The shell takes "zero" as $0, which makes "a b" its $1 and c\"d its
  // $2.
  ASSERT_EQ(ExApi_CreateProcess(nullptr, line.data(), nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr, &started,
                                &error),
            1)
      << error;
  EXPECT_EQ(ExApi_WaitForSingleObject(started.process, 0xFFFFFFFF, &error), 0u);
  uint32_t code = 0;
  EXPECT_EQ(ExApi_GetExitCodeProcess(started.process, &code, &error), 1);
  EXPECT_EQ(code, 3u);
  EXPECT_EQ(testing_support::read_file(folder.file("words")), "a b|c\\\"d");
  EXPECT_EQ(ExApi_CloseHandle(started.process, &error), 1);
  EXPECT_EQ(ExApi_CloseHandle(started.thread, &error), 1);

  // Long enough not to end by itself while the checks below need a running process.
  std::string sleeper = "sleep 600";
  ASSERT_EQ(ExApi_CreateProcess(nullptr, sleeper.data(), nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr, &started,
                                &error),
            1);
  EXPECT_EQ(ExApi_WaitForInputIdle(started.process, 1000, &error), 0u);
  // A wait of 0 only asks: 258 means not ended yet, where the finished process above gave 0.
  EXPECT_EQ(ExApi_WaitForSingleObject(started.process, 0, &error), 258u);
  EXPECT_EQ(ExApi_GetExitCodeProcess(started.process, &code, &error), 1);
  EXPECT_EQ(code, 259u);  // still active
  kill(static_cast<pid_t>(started.process_id), SIGTERM);
  EXPECT_EQ(ExApi_WaitForSingleObject(started.process, 0xFFFFFFFF, &error), 0u);
  ExApi_GetExitCodeProcess(started.process, &code, &error);
  // A process ended by a signal has no exit code of its own and reports 128 plus the signal
  // number; SIGTERM is 15, so 143.
  EXPECT_EQ(code, 128u + SIGTERM);
  ExApi_CloseHandle(started.process, &error);
  ExApi_CloseHandle(started.thread, &error);

  std::string missing = "no-such-program-here";
  EXPECT_EQ(ExApi_CreateProcess(nullptr, missing.data(), nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr, &started,
                                &error),
            0);
  EXPECT_EQ(error, 2u);
  EXPECT_EQ(ExApi_WaitForInputIdle(nullptr, 0, &error), 0xFFFFFFFFu);
  EXPECT_EQ(error, 6u);
}

TEST(SystemMembers, SearchesAndTemporaryNames) {
  testing_support::TempDir folder;
  // The files are made out of order, so the sorted names below do not come from the order of
  // creation. c.log is there to be left out by the pattern.
  std::ofstream(folder.file("b.txt")) << "bb";
  std::ofstream(folder.file("a.txt")) << "a";
  std::ofstream(folder.file("c.log")) << "";
  std::filesystem::create_directory(folder.file("d.txt"));
  uint32_t error = 99;
  FindData found{};
  void* search = ExApi_FindFirstFile((folder.path().string() + "/*.txt").c_str(), &found, &error);
  ASSERT_NE(search, kInvalidHandle);
  std::vector<std::string> names{found.file_name};
  EXPECT_EQ(found.size_low, 1u);
  EXPECT_EQ(found.attributes, 0x80u);
  while (ExApi_FindNextFile(search, &found, &error) == 1) names.emplace_back(found.file_name);
  EXPECT_EQ(error, 18u);
  EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "b.txt", "d.txt"}));
  // The call that ended the loop failed and left the structure alone, so it still describes d.txt.
  EXPECT_EQ(found.attributes, 0x10u);  // the last one is a folder
  EXPECT_EQ(ExApi_FindClose(search, &error), 1);
  EXPECT_EQ(ExApi_FindClose(search, &error), 0);
  EXPECT_EQ(error, 6u);
  // An existing folder without a match gives 2, a folder that does not exist gives 3.
  struct Missing {
    std::string pattern;
    uint32_t error;
  } missing[] = {{folder.path().string() + "/*.none", 2}, {folder.file("nowhere") + "/*", 3}};
  for (const Missing& m : missing) {
    EXPECT_EQ(ExApi_FindFirstFile(m.pattern.c_str(), &found, &error), kInvalidHandle);
    EXPECT_EQ(error, m.error) << m.pattern;
  }

  char name[260] = {};
  // With the number 0 the member picks one itself, creates the file and returns the number. Only
  // the first three characters of the prefix are used.
  const uint32_t first = ExApi_GetTempFileName(folder.path().c_str(), "prefix", 0, name, &error);
  ASSERT_NE(first, 0u);
  EXPECT_TRUE(std::filesystem::exists(name));  // made, so no one else takes it
  EXPECT_EQ(std::filesystem::path(name).filename().string().substr(0, 3), "pre");
  char second[260] = {};
  EXPECT_NE(ExApi_GetTempFileName(folder.path().c_str(), "prefix", 0, second, &error), first);
  // A number given by the caller is used as it is, in hexadecimal: X, 1A2B and .TMP. No file is
  // made, so the name may already be taken.
  EXPECT_EQ(ExApi_GetTempFileName(folder.path().c_str(), "X", 0x1A2B, name, &error), 0x1A2Bu);
  EXPECT_EQ(std::string(name), folder.path().string() + "/X1A2B.TMP");
  EXPECT_FALSE(std::filesystem::exists(name));  // only the name
}

TEST(SystemMembers, ProfileStrings) {
  testing_support::TempDir folder;
  // Both variables are set before the first profile call, because "forms.ini" is given without a
  // folder and is looked up in this one.
  testing_support::ScopedEnv windows("COBPLAT_WINDOWS_FOLDER", folder.path().c_str());
  testing_support::ScopedEnv printers("COBPLAT_PRINTERS", folder.file("printers").c_str());
  std::ofstream(folder.file("printers")) << "Default Alpha port=LPT1:\n";
  // [Forms] and [forms] are one section, so its key list runs on to Late. The blanks around Folder
  // and its value and the quotes are not part of the result, and the section with a blank name is
  // not listed.
  std::ofstream(folder.file("forms.ini")) << "; settings\n[Forms]\n Folder = \"C:\\forms\" \nMode=2\n"
                                          << "[Other]\nkey=value\n[forms]\nLate=1\n[ ]\nhidden=1\n";
  uint32_t error = 99;
  char out[32];
  struct Case {
    const char* section;
    const char* key;
    const char* fallback;
    uint32_t size;
    // A list counts the null after each name but not the extra one that closes it: Folder, Mode
    // and Late take 7 + 5 + 5 = 17. With room for 9 only Folder and the closing null fit; a name
    // is dropped whole, while a single value is cut to size - 1 characters.
    std::string text;  // with the nulls of a list
    uint32_t error;
  } cases[] = {
      {"FORMS", "folder", "x", 32, "C:\\forms", 0},
      {"Forms", "none", "given  ", 32, "given", 2},     // the default's blanks dropped
      {"Forms", "Folder", "", 5, "C:\\f", 234},          // cut to the room
      {nullptr, nullptr, "", 32, std::string("Forms\0Other\0", 12), 0},
      {"forms", nullptr, "", 32, std::string("Folder\0Mode\0Late\0", 17), 0},
      {"Forms", nullptr, "", 9, std::string("Folder\0", 7), 234},
  };
  for (const Case& c : cases) {
    // Clears the previous row's text, so a call that wrote nothing cannot pass on old bytes.
    memset(out, '#', sizeof out);
    const uint32_t copied = ExApi_GetPrivateProfileString(c.section, c.key, c.fallback, out, c.size, "forms.ini", &error);
    EXPECT_EQ(std::string(out, copied), c.text) << (c.section ? c.section : "-") << " " << (c.key ? c.key : "-");
    EXPECT_EQ(error, c.error) << (c.section ? c.section : "-") << " " << (c.key ? c.key : "-");
  }
  // The system profile names the print system's default printer.
  EXPECT_EQ(ExApi_GetProfileString("windows", "device", ",,,", out, sizeof out, &error), 20u);
  EXPECT_STREQ(out, "Alpha,winspool,LPT1:");
  // An entry in win.ini wins over the print system's default. It is seen at once, although the
  // same question was answered before the file existed.
  std::ofstream(folder.file("win.ini")) << "[windows]\ndevice=Beta,winspool,LPT2:\n";
  ExApi_GetProfileString("windows", "device", ",,,", out, sizeof out, &error);
  EXPECT_STREQ(out, "Beta,winspool,LPT2:");
}

TEST(SystemMembers, VersionResourcesOfDeliverables) {
  uint32_t error = 99;
  // Starts at 7 so that the 0 checked below must have been written by the call.
  uint32_t handle = 7;
  const std::string layer = platform_testing::layer_file();
  const uint32_t size = ExApi_GetFileVersionInfoSize(layer.c_str(), &handle, &error);
  ASSERT_GT(size, 0u) << error;
  EXPECT_EQ(handle, 0u);
  std::vector<uint8_t> block(size);
  ASSERT_EQ(ExApi_GetFileVersionInfo("libprintplatform.so", 0, size, block.data(), &error), 1);  // beside the layer
  // ExApi_VerQueryValue hands back a pointer into the block, so the vector must stay alive and
  // unchanged while value is in use.
  void* value = nullptr;
  uint32_t length = 0;
  ASSERT_EQ(ExApi_VerQueryValue(block.data(), "\\VarFileInfo\\Translation", &value, &length, &error), 1);
  uint16_t pair[2];
  memcpy(pair, value, sizeof pair);
  EXPECT_EQ(pair[0], 0x0411);
  char path[64];
  // The strings are filed under language and code page as eight hexadecimal digits, so the path is
  // built from the pair just read. The last query below names a pair the file does not have and
  // fails.
  snprintf(path, sizeof path, "\\StringFileInfo\\%04X%04X\\FileDescription", pair[0], pair[1]);
  ASSERT_EQ(ExApi_VerQueryValue(block.data(), path, &value, &length, &error), 1);
  const std::string description(static_cast<const char*>(value));
  // The length includes the terminating null.
  EXPECT_EQ(length, description.size() + 1);
  // readelf reads the same strings out of the file.
  EXPECT_NE(testing_support::command_output("readelf -p .cobplat_version " + layer).find(description),
            std::string::npos);
  ASSERT_EQ(ExApi_VerQueryValue(block.data(), "\\", &value, &length, &error), 1);
  uint32_t fixed[4];
  memcpy(fixed, value, sizeof fixed);
  EXPECT_EQ(fixed[0], 0xFEEF04BDu);
  EXPECT_EQ(fixed[2], 0x00010000u);  // "1.0..."
  EXPECT_EQ(ExApi_VerQueryValue(block.data(), "\\StringFileInfo\\04090000\\FileDescription", &value, &length, &error),
            0);

  // A missing file and a file that gives no version data fail with different errors. The handle
  // pointer may be null.
  struct Without {
    const char* file;
    uint32_t error;
  } without[] = {{"libplatform_os.so", 1813}, {"/no/such/file.so", 2}};
  for (const Without& w : without) {
    EXPECT_EQ(ExApi_GetFileVersionInfoSize(w.file, nullptr, &error), 0u);
    EXPECT_EQ(error, w.error) << w.file;
  }
}

using MultiByteToWideChar = int32_t (*)(uint32_t, uint32_t, const char*, int32_t, char16_t*, int32_t, uint32_t*);
using WideCharToMultiByte = int32_t (*)(uint32_t, uint32_t, const char16_t*, int32_t, char*, int32_t, const char*,
                                        int32_t*, uint32_t*);

TEST(SystemMembers, CodePagesAsPythonCodesThem) {
  // The members are fetched by name and cast, and nothing checks the cast: the aliases above have
  // to match the real parameters exactly.
  auto to_wide = reinterpret_cast<MultiByteToWideChar>(ExZqProbeInternalMember("ExApi_MultiByteToWideChar"));
  auto to_bytes = reinterpret_cast<WideCharToMultiByte>(ExZqProbeInternalMember("ExApi_WideCharToMultiByte"));
  ASSERT_NE(to_wide, nullptr);
  ASSERT_NE(to_bytes, nullptr);
  // Six characters, two bytes each in the code page. The full-width tilde and the circled one
  // separate code page 932 from plain Shift-JIS, which maps the tilde's bytes to another character
  // and has no circled digits.
  const std::u16string text = u"帳票ＡＢ～①";
  const std::string python =
      testing_support::command_output("python3 -c \"import sys; sys.stdout.buffer.write('帳票ＡＢ～①'.encode('cp932'))\"");
  ASSERT_FALSE(python.empty());
  uint32_t error = 99;
  char bytes[32] = {};
  const int32_t made = to_bytes(932, 0, text.data(), static_cast<int32_t>(text.size()), bytes, sizeof bytes, nullptr,
                                nullptr, &error);
  EXPECT_EQ(std::string(bytes, static_cast<size_t>(made)), python);
  char16_t back[16] = {};
  EXPECT_EQ(to_wide(932, 0, python.data(), static_cast<int32_t>(python.size()), nullptr, 0, &error),
            static_cast<int32_t>(text.size()));  // the size asked for
  // A length of -1 reads up to the terminator and converts it too, hence 7 units and not 6.
  // python.data() is null-terminated, which this call needs.
  EXPECT_EQ(to_wide(932, 0, python.data(), -1, back, 16, &error), static_cast<int32_t>(text.size() + 1));
  EXPECT_EQ(std::u16string(back), text);
  // Room for 2 of the 6 units: the call returns 0, not the number that would have fitted.
  EXPECT_EQ(to_wide(932, 0, python.data(), static_cast<int32_t>(python.size()), back, 2, &error), 0);
  EXPECT_EQ(error, 122u);

  const char broken[] = "A\x82";  // a lead byte without its trail byte
  // With flag 8 the stray lead byte makes the whole call fail; with 0 it becomes U+FFFD and counts
  // as one unit, so A and the replacement make 2.
  EXPECT_EQ(to_wide(932, 8, broken, 2, back, 16, &error), 0);
  EXPECT_EQ(error, 1113u);
  EXPECT_EQ(to_wide(932, 0, broken, 2, back, 16, &error), 2);
  EXPECT_EQ(back[1], u'\uFFFD');
  int32_t used_default = 0;
  const std::u16string foreign = u"é字";  // no é in the code page
  EXPECT_EQ(to_bytes(932, 0, foreign.data(), 2, bytes, sizeof bytes, "*", &used_default, &error), 3);
  EXPECT_EQ(bytes[0], '*');
  EXPECT_EQ(used_default, 1);
}

}  // namespace
