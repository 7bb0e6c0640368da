// The routines behind the programs: messages and their modes, trace and
// dump lines, the classifier, the EUC and Shift-JIS conversion, the length
// routine, the URL coding; and the text and command programs.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/settings/registry.h"
#include "testing/tree_paths.h"
#include "web/oldcgi/tests/cgi_process.h"

namespace {

using oldcgi_testing::CgiProcess;
using oldcgi_testing::internal;
using oldcgi_testing::work_area;

// A GET request started with `mode`, run through `body`, then ended.
template <typename Body>
void in_request(CgiProcess& process, WBSUB_CGI_WORK_AREA* work, Body&& body) {
  process.run([&] {
    WBSUB_CGI_INIT(work);
    ASSERT_NE(internal(work), nullptr);
    body(internal(work));
    WBSUB_CGI_FREE(work);
  });
}

CgiProcess get_request() { return CgiProcess({{"REQUEST_METHOD", "GET"}, {"QUERY_STRING", "a=1"}}); }

void raise(WBSUB_CGI_INTERNAL_AREA* area, WBSUB_CGI_WORK_AREA* work, int16_t number, const char* insert) {
  area->status.CGI_MODULE_STATUS = number;
  std::memset(area->CGI_MESSAGE_INSERT, ' ', 40);
  std::memcpy(area->CGI_MESSAGE_INSERT, insert, std::strlen(insert));
  WBSUB_CGI_E001(work);
}

TEST(CgiMessages, TheFirstNumberOfACallReachesTheStatusAndLinesFollowTheMode) {
  for (char mode : {'\0', '1', '2'}) {
    SCOPED_TRACE(mode);
    CgiProcess process = get_request();
    auto work = work_area(mode, nullptr);
    in_request(process, work.get(), [&](WBSUB_CGI_INTERNAL_AREA* area) {
      area->first_error = '\0';
      std::memcpy(area->status.CGI_MODULE_NAME, "CGIA001                       ", 30);
      raise(area, work.get(), 3900, "0012");
      raise(area, work.get(), 3100, "0001");
      EXPECT_EQ(+work->CGI_STATUS, 3900) << "the first message of the call";
    });
    std::string response = process.response();
    if (mode == '\0') {
      EXPECT_EQ(response, "");
      continue;
    }
    ASSERT_EQ(response.size(), 2 * 530u);
    std::string first = response.substr(0, 528);
    EXPECT_EQ(first.substr(0, 16), "CGI-MSG : 3900=>");
    // The text, one space, the insert, two spaces, the module name.
    size_t insert = first.find(" 0012");
    ASSERT_NE(insert, std::string::npos);
    EXPECT_EQ(first.substr(insert + 1 + 40, 2 + 7), "  CGIA001");
    EXPECT_EQ(response.substr(528, 2), "\r\n");
    EXPECT_EQ(response.substr(530, 16), "CGI-MSG : 3100=>");
  }
}

TEST(CgiMessages, TraceAndDumpLinesByteForByte) {
  CgiProcess process = get_request();
  auto work = work_area('2', nullptr);
  in_request(process, work.get(), [&](WBSUB_CGI_INTERNAL_AREA*) {
    int16_t count = 2;
    WBSUB_CGI_D002(&count, "\x41\x0A");
    count = 0;
    WBSUB_CGI_D002(&count, "\xFF");
  });
  std::string trace = process.trace();
  std::string dump = " CGID002 BINARY => 410A";
  dump.resize(1024, ' ');
  EXPECT_NE(trace.find(dump + "\r\n"), std::string::npos);
  std::string one = " CGID002 BINARY => FF";
  one.resize(1024, ' ');
  EXPECT_NE(trace.find(one + "\r\n"), std::string::npos) << "the first byte even for a count of 0";
  EXPECT_EQ(process.response(), "") << "nothing of the trace reaches the response";
}

struct ClassifierCase {
  std::string bytes;
  char result;
  int16_t status;
  int32_t returned;
};

TEST(CgiCodeSets, ClassifierTable) {
  const ClassifierCase cases[] = {
      {"abc", '1', 0, 0},           {"", '1', 0, 0},
      {"\x82\xA0", '3', 0, 0},      {"\xA4\xA2", '2', 0, 0},
      {"\xE0\xA1", '4', 0, 0},      {"\x82\xA0\xA4\xA2", '5', 3701, 0},
      {"\x0A", '6', 3700, -1},
  };
  CgiProcess process = get_request();
  auto work = work_area('\0', nullptr);
  in_request(process, work.get(), [&](WBSUB_CGI_INTERNAL_AREA* area) {
    for (const ClassifierCase& c : cases) {
      SCOPED_TRACE(testing::PrintToString(c.bytes));
      std::memset(area->classification, 0, sizeof area->classification);
      std::memcpy(area->classification, c.bytes.data(), c.bytes.size());
      area->conversion.source_length = static_cast<int16_t>(c.bytes.size());
      area->status.CGI_MODULE_STATUS = 0;
      EXPECT_EQ(WBSUB_CGI_A011(&area->status, &area->CGI_LANG_RESULT, &area->conversion), c.returned);
      EXPECT_EQ(+area->CGI_LANG_RESULT, c.result);
      EXPECT_EQ(+area->status.CGI_MODULE_STATUS, c.status);
    }
    // A field full of double-byte pairs is read to its end, never past it.
    std::memset(area->classification, 0x82, sizeof area->classification);
    area->conversion.source_length = 1024;
    EXPECT_EQ(WBSUB_CGI_A011(&area->status, &area->CGI_LANG_RESULT, &area->conversion), 0);
  });
}

// Every JIS X 0208 character in Shift-JIS, as glibc's iconv gives them.
std::vector<std::string> jis_characters() {
  std::vector<std::string> characters;
  iconv_t to_sjis = iconv_open("SHIFT_JIS", "EUC-JP");
  for (int row = 0xA1; row <= 0xFE; ++row) {
    for (int cell = 0xA1; cell <= 0xFE; ++cell) {
      char euc[2] = {static_cast<char>(row), static_cast<char>(cell)};
      char out[8];
      char* in = euc;
      char* at = out;
      size_t in_left = 2, out_left = sizeof out;
      if (iconv(to_sjis, &in, &in_left, &at, &out_left) != static_cast<size_t>(-1) && at - out == 2) {
        characters.emplace_back(out, 2);
      }
    }
  }
  iconv_close(to_sjis);
  return characters;
}

std::string glibc_convert(const char* to, const char* from, const std::string& text) {
  iconv_t cd = iconv_open(to, from);
  std::string out(text.size() * 2 + 8, '\0');
  char* in = const_cast<char*>(text.data());
  char* at = out.data();
  size_t in_left = text.size(), out_left = out.size();
  iconv(cd, &in, &in_left, &at, &out_left);
  iconv_close(cd);
  out.resize(out.size() - out_left);
  return out;
}

TEST(CgiCodeSets, EucAndShiftJisConvertAsGlibcDoes) {
  std::vector<std::string> characters = jis_characters();
  ASSERT_GT(characters.size(), 6800u);
  CgiProcess process = get_request();
  auto work = work_area('\0', nullptr);
  in_request(process, work.get(), [&](WBSUB_CGI_INTERNAL_AREA* area) {
    auto& block = area->conversion;
    size_t mismatches = 0;
    for (size_t at = 0; at < characters.size(); at += 1000) {
      std::string sjis;
      for (size_t i = at; i < characters.size() && i < at + 1000; ++i) sjis += characters[i];
      for (bool to_euc : {true, false}) {
        std::string source = to_euc ? sjis : glibc_convert("EUC-JP", "SHIFT_JIS", sjis);
        std::string expected = to_euc ? glibc_convert("EUC-JP", "SHIFT_JIS", sjis) : sjis;
        block.source_code = to_euc ? '3' : '2';
        block.target_code = to_euc ? '2' : '3';
        std::memcpy(block.source, source.data(), source.size());
        block.source_length = static_cast<int16_t>(source.size());
        ASSERT_EQ(WBSUB_CGI_A013(&area->status, &block, &work->CGI_CONVERTER), 0) << +area->status.CGI_MODULE_STATUS;
        mismatches += std::string(block.converted, static_cast<size_t>(block.converted_length)) != expected;
      }
    }
    EXPECT_EQ(mismatches, 0u);
    void* bound = work->CGI_CONVERTER.module;
    EXPECT_NE(bound, nullptr) << "the library stays bound until FREE";
    block.source_code = '1';
    EXPECT_EQ(WBSUB_CGI_A013(&area->status, &block, &work->CGI_CONVERTER), -1);
    EXPECT_EQ(+area->status.CGI_MODULE_STATUS, 3900);
  });
}

// The settings store's install folder names the library; one that is not
// there, or lacks the iconv entries, is not replaced by the fallback.
TEST(CgiCodeSets, TheInstallFolderOfTheSettingsStoreComesFirst) {
  testing_support::TempDir registry, install, second_install;
  testing_support::ScopedEnv machine("COBPLAT_REGISTRY_MACHINE", registry.path().c_str());
  using namespace platform::os;
  RegistryKey key;
  ASSERT_EQ(create_key(registry_root(RegistryRoot::kLocalMachine), "SOFTWARE\\Karnell\\VANTOR\\Vantor",
                       KeyAccess::kReadWrite, key, nullptr),
            RegistryResult::kSuccess);
  auto install_in = [&](const testing_support::TempDir& where) {
    std::string folder = where.path().string() + "/";
    ASSERT_EQ(set_value(key, "insdir", 1, std::string_view(folder.c_str(), folder.size() + 1)),
              RegistryResult::kSuccess);
  };
  install_in(install);
  CgiProcess process = get_request();
  auto work = work_area('\0', nullptr);
  in_request(process, work.get(), [&](WBSUB_CGI_INTERNAL_AREA* area) {
    auto& block = area->conversion;
    block.source_code = '3';
    block.target_code = '2';
    std::memcpy(block.source, "\x82\xA0", 2);
    block.source_length = 2;
    EXPECT_EQ(WBSUB_CGI_A013(&area->status, &block, &work->CGI_CONVERTER), -1);
    EXPECT_EQ(+area->status.CGI_MODULE_STATUS, 3902) << "no library in the install folder";
    std::filesystem::copy_file(testing_support::built("bin/libcgimsgja.so"), install.file("libvantoriconv.so"));
    EXPECT_EQ(WBSUB_CGI_A013(&area->status, &block, &work->CGI_CONVERTER), -1);
    EXPECT_EQ(+area->status.CGI_MODULE_STATUS, 3903) << "a library without the iconv entries";
    void* cleared = work->CGI_CONVERTER.module;
    EXPECT_EQ(cleared, nullptr);
    // The refused library stays loaded: the working one is installed in
    // another folder.
    std::filesystem::copy_file(testing_support::built("bin/libiconvbridge.so"),
                               second_install.file("libvantoriconv.so"));
    install_in(second_install);
    ASSERT_EQ(WBSUB_CGI_A013(&area->status, &block, &work->CGI_CONVERTER), 0);
    EXPECT_EQ(std::string(block.converted, 2), "\xA4\xA2");
    EXPECT_EQ(+block.converted_length, 2);
  });
}

struct LengthCase {
  std::string data;
  char code;
  int16_t length;
};

TEST(CgiCodeSets, LengthWithoutTrailingSpaces) {
  const LengthCase cases[] = {
      {"ab", '1', 2}, {"ab\x81\x40", '3', 2}, {"", '1', 0}, {"a", '1', 1}, {"ab\xA1\xA1", '2', 2},
  };
  CgiProcess process = get_request();
  auto work = work_area('1', nullptr);
  in_request(process, work.get(), [&](WBSUB_CGI_INTERNAL_AREA* area) {
    for (const LengthCase& c : cases) {
      std::memset(area->length_block.data, ' ', sizeof area->length_block.data);
      std::memcpy(area->length_block.data, c.data.data(), c.data.size());
      area->length_block.code = c.code;
      WBSUB_CGI_A017(work.get());
      EXPECT_EQ(+area->length_block.result, c.length) << testing::PrintToString(c.data);
    }
    area->first_error = '\0';
    std::memset(area->length_block.data, 0, sizeof area->length_block.data);
    WBSUB_CGI_A017(work.get());
    EXPECT_EQ(+area->length_block.result, 2048);
    EXPECT_EQ(+work->CGI_STATUS, 4300);
  });
}

// Python's quote_plus with the encoder's safe set; Python keeps "~" always,
// the encoder writes it as %7E.
std::string python_quote_plus(const std::string& bytes) {
  std::string hex;
  for (unsigned char b : bytes) {
    char two[3];
    std::snprintf(two, sizeof two, "%02x", b);
    hex += two;
  }
  return oldcgi_testing::python_output("import sys,urllib.parse; sys.stdout.write(urllib.parse.quote_plus("
                                       "bytes.fromhex('" + hex + "'), safe='*-.@_').replace('~', '%7E'))");
}

TEST(CgiUrlCoding, EncoderAgreesWithPythonAndDecoderTakesItsOwnCases) {
  std::string every;
  for (int b = 1; b < 256; ++b) every += static_cast<char>(b == ' ' ? 'x' : b);
  const std::string plains[] = {"a b~c/d\x82", every.substr(0, 600), "Tokyo *-.@_ 100%"};
  CgiProcess process = get_request();
  auto work = work_area('\0', nullptr);
  in_request(process, work.get(), [&](WBSUB_CGI_INTERNAL_AREA* area) {
    for (const std::string& plain : plains) {
      std::memset(area->plain.text, ' ', sizeof area->plain.text);
      std::memcpy(area->plain.text, plain.data(), plain.size());
      area->plain.length = static_cast<int16_t>(plain.size());
      area->encoded.encoder.code = '3';
      WBSUB_CGI_A001(work.get());
      std::string python = python_quote_plus(plain);
      EXPECT_EQ(std::string(area->encoded.encoder.text, static_cast<size_t>(area->encoded.encoder.length)), python);
      // The decoder reads the encoded form back as unquote_plus does.
      if (python.size() <= sizeof area->encoded.decoder_input) {
        std::memset(area->encoded.decoder_input, ' ', sizeof area->encoded.decoder_input);
        std::memcpy(area->encoded.decoder_input, python.data(), python.size());
        WBSUB_CGI_A016(work.get());
        EXPECT_EQ(std::string(area->plain.text, static_cast<size_t>(area->plain.length)), plain);
      }
    }
    struct Decoded {
      std::string encoded, plain;
    } decoded[] = {{"a%41+b", "aA b"}, {"%4", " "}, {"%zz", "\x33"}, {"x%e3%81%82", "x\xE3\x81\x82"}};
    for (const Decoded& d : decoded) {
      std::memset(area->encoded.decoder_input, ' ', sizeof area->encoded.decoder_input);
      std::memcpy(area->encoded.decoder_input, d.encoded.data(), d.encoded.size());
      WBSUB_CGI_A016(work.get());
      EXPECT_EQ(std::string(area->plain.text, static_cast<size_t>(area->plain.length)), d.plain) << d.encoded;
    }
    // An encoding that would outgrow its 2,048 bytes stops at a whole form.
    std::memset(area->plain.text, '\x82', sizeof area->plain.text);
    area->plain.length = 2048;
    WBSUB_CGI_A001(work.get());
    EXPECT_EQ(+area->encoded.encoder.length, 2046);
  });
}

void set_text(WBSUB_CGI_WORK_AREA* work, const char* text, int32_t length) {
  std::memset(work->CGI_TEXT, ' ', sizeof work->CGI_TEXT);
  std::memcpy(work->CGI_TEXT, text, std::strlen(text));
  work->CGI_TEXT_LENGTH = length;
}

TEST(CgiTextOutput, HeaderOnceThenLinesByLength) {
  CgiProcess process = get_request();
  auto work = work_area('\0', "text/html");
  in_request(process, work.get(), [&](WBSUB_CGI_INTERNAL_AREA*) {
    set_text(work.get(), "Hello world", 5);
    WBSUB_CGI_PUT_TEXT(work.get());
    set_text(work.get(), "abc", 0);
    WBSUB_CGI_PUT_TEXT(work.get());
    set_text(work.get(), "", 0);
    WBSUB_CGI_PUT_TEXT(work.get());
    set_text(work.get(), "neg", -1);
    WBSUB_CGI_PUT_TEXT(work.get());
    EXPECT_EQ(+work->CGI_STATUS, 6503);
  });
  EXPECT_EQ(process.response(), "Content-type: text/html\r\n\r\nHello\r\nabc\r\n\r\n\r\nneg\r\n");
}

TEST(CgiTextOutput, AClosedResponseIs6502AndAnAreaThatIsNotThereIs1100) {
  CgiProcess process = get_request();
  auto work = work_area('\0', nullptr);
  in_request(process, work.get(), [&](WBSUB_CGI_INTERNAL_AREA*) {
    process.close_response();
    set_text(work.get(), "lost", 4);
    WBSUB_CGI_PUT_TEXT(work.get());
    EXPECT_EQ(+work->CGI_STATUS, 6502) << "a closed pipe, not the end of the process";
  });
  process.run([&] {
    work->CGI_STATUS = 0;
    WBSUB_CGI_PUT_TEXT(work.get());
  });
  EXPECT_EQ(+work->CGI_STATUS, 1100) << "after FREE no area is named";
}

TEST(CgiCommands, TheCommandRunsWithTheStreamsAndGivesItsExitStatus) {
  CgiProcess process = get_request();
  auto work = work_area('\0', nullptr);
  in_request(process, work.get(), [&](WBSUB_CGI_INTERNAL_AREA*) {
    std::memset(work->CGI_COMMAND, ' ', sizeof work->CGI_COMMAND);
    const char* command = "printf 'from the shell|'; exit 3";
    std::memcpy(work->CGI_COMMAND, command, std::strlen(command));
    EXPECT_EQ(WBSUB_CGI_SYSTEM(work.get()), 3);
  });
  EXPECT_EQ(process.response(), "from the shell|");
}

}  // namespace
