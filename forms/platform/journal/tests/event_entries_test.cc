// Full and light entries of the event log, read back from the event-log
// file, and the message table an event viewer shows them with.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "forms/platform/journal/printjournal.h"
#include "forms/platform/journal/tests/event_source.h"
#include "platform/os/libraries/resources.h"
#include "testing/local_processes.h"
#include "testing/scoped_env.h"

namespace {

// The event-log file's escapes (\xHH) undone.
std::string unescaped(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // The bound makes sure both hex digits are there: "\x0A" at the very end still counts, while a
    // shorter tail is copied as it stands.
    if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
      out += static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16));
      // With the loop's own step this passes all four characters of the escape.
      i += 3;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The entries written: "source|type|category|id|text" each, the text unescaped.
std::vector<std::string> entries(const journal_testing::EventSource& source) {
  std::vector<std::string> lines;
  std::string all = source.events();
  // Entries are split while still escaped, because an unescaped text holds line ends of its own. A
  // last piece without a newline is not returned.
  for (size_t start = 0, end; (end = all.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string line = all.substr(start, end - start);
    line = line.substr(0, line.rfind('|'));   // the data field, empty here
    lines.push_back(unescaped(line));
  }
  return lines;
}

ZqLogEventRequest request(const char* message) {
  // Starts from a zeroed record, so the code, details and printer id are absent unless a test sets
  // them.
  ZqLogEventRequest r{};
  r.source = "Zeld Test";
  r.type = 1;
  // The id stays the same whatever type a test sets, which is why 3221225473 (0xC0000001) also
  // appears in the warning and information entries.
  r.event_id = kLogErrorEvent;
  r.message = message;
  r.supplement = "";
  // A nonzero start value, so that a 0 afterwards proves the call wrote the field.
  r.error = 99;
  return r;
}

TEST(EventRequests, TextLinesAndTypes) {
  journal_testing::EventSource source;
  // The code is two characters, high byte first, and zero bytes are left out: 0x4552 gives "ER",
  // 0x0041 and 0x4100 both give "A", and 0 gives nothing. A message ending in LF or CR LF, or in
  // neither, comes out with one CR LF; a lone CR is kept and CR LF added after it. A null or empty
  // message has no line at all.
  struct Case {
    const char* message;
    uint16_t type;
    uint16_t code, code_number;
    uint32_t detail1, detail2;
    const char* printer_id;
    const char* supplement;
    const char* expected;
  } cases[] = {
      {"ends with LF\n", 1, 0x4552, 0x12, 0xABCD, 0xDEADBEEF, nullptr, "",
       "Zeld Test|error|0|3221225473|ends with LF\r\nERROR CODE : ER-0012-0000abcd-deadbeef\r\n"},
      {"no line end", 2, 0x0041, 1, 0, 0, "", "",
       "Zeld Test|warning|0|3221225473|no line end\r\nERROR CODE : A-0001-00000000-00000000\r\n"},
      {"ends with CR LF\r\n", 3, 0x4100, 0, 0, 0, "PRT1", "more",
       "Zeld Test|information|0|3221225473|ends with CR LF\r\nERROR CODE : A-0000-00000000-00000000\r\n"
       "PRTID : PRT1\r\nSUPPLEMENT : more\r\n"},
      {nullptr, 0, 0, 0, 0, 0, nullptr, "", "Zeld Test|information|0|3221225473|ERROR CODE : -0000-00000000-00000000\r\n"},
      {"", 1, 0, 0, 0, 0, nullptr, "", "Zeld Test|error|0|3221225473|ERROR CODE : -0000-00000000-00000000\r\n"},
      {"CR alone\r", 1, 0, 0, 0, 0, nullptr, "",
       "Zeld Test|error|0|3221225473|CR alone\r\r\nERROR CODE : -0000-00000000-00000000\r\n"},
  };
  for (const Case& c : cases) {
    ZqLogEventRequest r = request(c.message);
    r.type = c.type;
    r.code = c.code;
    r.code_number = c.code_number;
    r.detail1 = c.detail1;
    r.detail2 = c.detail2;
    r.printer_id = c.printer_id;
    r.supplement = c.supplement;
    EXPECT_EQ(ZqLog_EventlogOutDev(&r), 0) << c.expected;
    EXPECT_EQ(r.error, 0u);
  }
  std::vector<std::string> written = entries(source);
  // Stops here on a wrong count, as the loop below indexes both lists together.
  ASSERT_EQ(written.size(), std::size(cases));
  for (size_t i = 0; i < written.size(); ++i) EXPECT_EQ(written[i], cases[i].expected);
}

TEST(EventRequests, BadRequestsAndFailedCalls) {
  journal_testing::EventSource source;
  ZqLogEventRequest r = request("text");
  // Types 0 to 3 are accepted, so 4 is the first value refused.
  r.type = 4;
  EXPECT_EQ(ZqLog_EventlogOutDev(&r), -2);
  r.type = 1;
  // The cast gives both list elements the same type; a bare nullptr beside a string literal would
  // not deduce.
  for (const char* name : {static_cast<const char*>(nullptr), ""}) {
    r.source = name;
    EXPECT_EQ(ZqLog_EventlogOutDev(&r), -2);
  }
  // Refused requests must not leave a partial entry.
  EXPECT_EQ(source.events(), "");
  r.source = "Zeld";
  {
    // The number after the slash is the error the failing call reports, expected back in r.error.
    // The braces end this fault before the next one is set.
    testing_support::ScopedEnv fault("COBPLAT_FAULT", "exapi:ExApi_RegisterEventSource=1/5");
    EXPECT_EQ(ZqLog_EventlogOutDev(&r), -1);
    EXPECT_EQ(r.error, 5u);
  }
  {
    testing_support::ScopedEnv fault("COBPLAT_FAULT", "exapi:ExApi_ReportEvent=1/1502");
    EXPECT_EQ(ZqLog_EventlogOutDev(&r), -1);
    EXPECT_EQ(r.error, 1502u);
  }
  EXPECT_EQ(source.events(), "");
}

// A message is cut at 256 bytes; a printer id and a supplement too long
// for their lines are cut so that each line keeps its end.
TEST(EventRequests, LongTextsAreCutToTheirLines) {
  journal_testing::EventSource source;
  const std::string id(200, 'p');
  const std::string supplement(3000, 's');
  const std::string message(300, 'm');
  ZqLogEventRequest r = request(message.c_str());
  r.printer_id = id.c_str();
  r.supplement = supplement.c_str();
  ASSERT_EQ(ZqLog_EventlogOutDev(&r), 0);
  std::vector<std::string> written = entries(source);
  ASSERT_EQ(written.size(), 1u);
  // The text is the last field and these inputs hold no bar, so the last bar marks its start.
  const std::string text = written[0].substr(written[0].rfind('|') + 1);
  const size_t prtid = text.find("PRTID : ");
  const size_t supplement_line = text.find("SUPPLEMENT : ");
  ASSERT_NE(prtid, std::string::npos);
  ASSERT_NE(supplement_line, std::string::npos);
  EXPECT_EQ(text.substr(0, text.find("ERROR CODE")), std::string(256, 'm') + "\r\n") << "the message's first 256 bytes";
  // 8 bytes of label, 117 of the id and CR LF make a line of 127 bytes.
  EXPECT_EQ(text.substr(prtid, supplement_line - prtid), "PRTID : " + std::string(117, 'p') + "\r\n");
  // 13 bytes of label, 2032 of the supplement and CR LF make 2047 bytes.
  EXPECT_EQ(text.substr(supplement_line), "SUPPLEMENT : " + std::string(2032, 's') + "\r\n");
}

// A Shift JIS message of more than 256 bytes keeps whole characters: the
// text the event log holds converts cleanly (iconv) and is the first 127
// characters after the "A".
TEST(EventRequests, ShiftJisMessageIsCutAtAWholeCharacter) {
  journal_testing::EventSource source;
  // The country has to be set before the context is opened, since opening takes the lead bytes
  // from it.
  testing_support::ScopedEnv japan("COBPLAT_COUNTRY", "81");
  uint32_t error = 0;
  ExZqTbl* context = ExZqModOpen(&error);   // takes the country's lead bytes
  ASSERT_NE(context, nullptr);
  std::string message = "A";
  // The message becomes 301 bytes. A plain cut at 256 would keep the "A", 127 pairs and a stray
  // lead byte; dropping that byte leaves 255.
  for (int i = 0; i < 150; ++i) message += "\x82\xA0";   // HIRAGANA LETTER A
  ZqLogEventRequest r = request(message.c_str());
  ASSERT_EQ(ZqLog_EventlogOutDev(&r), 0);
  // The script takes the fifth field of the first entry, undoes the escapes as bytes, keeps the
  // part before the first CR LF and converts it with iconv. A split character would show in
  // iconv's return code or in the counts it prints.
  const std::string script =
      "import re,sys,subprocess\n"
      "line=open(sys.argv[1],'rb').read().split(b'\\n')[0]\n"
      "text=line.split(b'|')[4]\n"
      "raw=re.sub(rb'\\\\x([0-9A-F]{2})',lambda m: bytes([int(m.group(1),16)]),text)\n"
      "first=raw.split(b'\\r\\n')[0]\n"
      "out=subprocess.run(['iconv','-f','SHIFT_JIS','-t','UTF-8'],input=first,capture_output=True)\n"
      "u=out.stdout.decode('utf-8')\n"
      "print(out.returncode, len(first), u[0], len(u)-1, set(u[1:])=={'\\u3042'})\n";
  const std::string command = "python3 -c \"$SCRIPT\" '" + source.events_file() + "'";
  // The script travels in an environment variable, so its quotes and backslashes need no shell
  // escaping.
  testing_support::ScopedEnv script_text("SCRIPT", script.c_str());
  // In order: iconv succeeded, 255 bytes, a leading "A", 127 further characters, and every one of
  // them the expected letter.
  EXPECT_EQ(testing_support::command_output(command), "0 255 A 127 True\n");
  ExZqModClose(context);
}

// A nonzero result means the entry was written. The number is added in brackets unless it is 0,
// negative ones included.
TEST(LightEntries, OnlyWhileTheSourceIsRegistered) {
  journal_testing::EventSource source;
  EXPECT_NE(ZqLog_EventLogLightDev("plain", 0, 2), 0);
  EXPECT_NE(ZqLog_EventLogLightDev("numbered", 32, 1), 0);
  EXPECT_NE(ZqLog_EventLogLightDev("informed", -5, 0), 0);
  EXPECT_NE(ZqLog_EventLogLightDev(std::string(256, 'x').c_str(), 0, 3), 0);
  // One byte over 256 is refused outright, where the full entry would cut the message instead.
  EXPECT_EQ(ZqLog_EventLogLightDev(std::string(257, 'x').c_str(), 0, 2), 0);
  EXPECT_EQ(ZqLog_EventLogLightDev("", 0, 2), 0);
  EXPECT_EQ(ZqLog_EventLogLightDev(nullptr, 0, 2), 0);
  // Unlike in a full entry, the type picks the event id here: 2 gives 2147483649, 1 gives
  // 3221225473, and 0 and 3 give 1073741825.
  EXPECT_EQ(entries(source), (std::vector<std::string>{"Zeld|warning|0|2147483649|plain",
                                                       "Zeld|error|0|3221225473|numbered(32)",
                                                       "Zeld|information|0|1073741825|informed(-5)",
                                                       "Zeld|information|0|1073741825|" + std::string(256, 'x')}));
  // Without the key the light entry writes nothing; a full entry still does.
  source.remove();
  EXPECT_EQ(ZqLog_EventLogLightDev("unregistered", 0, 2), 0);
  ZqLogEventRequest r = request("full");
  r.source = "Zeld";
  EXPECT_EQ(ZqLog_EventlogOutDev(&r), 0);
  std::vector<std::string> written = entries(source);
  // The four light entries from before the removal plus the full one; the unregistered light entry
  // added none.
  ASSERT_EQ(written.size(), 5u);
  EXPECT_EQ(written[4], "Zeld|error|0|3221225473|full\r\nERROR CODE : -0000-00000000-00000000\r\n");
}

TEST(LightEntries, FailedCallsWriteNothing) {
  journal_testing::EventSource source;
  // Each system call named here fails in a turn of its own, as the fault setting ends with the
  // loop body. Every one has to yield 0 and leave the log empty.
  for (const char* fault : {"exapi:ExApi_GetVersionEx=1/5", "exapi:ExApi_RegOpenKeyEx=1/5",
                            "exapi:ExApi_RegisterEventSource=1/5", "exapi:ExApi_ReportEvent=1/5"}) {
    testing_support::ScopedEnv set("COBPLAT_FAULT", fault);
    EXPECT_EQ(ZqLog_EventLogLightDev("text", 0, 2), 0) << fault;
  }
  EXPECT_EQ(source.events(), "");
}

TEST(MessageTable, EachSeverityShowsItsInsertedString) {
  Dl_info info{};
  // Finds the file that holds the library's own code through the address of one of its functions,
  // so the message table read is the one of the library being tested.
  ASSERT_NE(dladdr(reinterpret_cast<void*>(&ZqLog_EventLogLightDev), &info), 0);
  platform::os::LibraryHandle library = platform::os::load_library(info.dli_fname);
  ASSERT_NE(library, nullptr);
  // The three ids differ only in their top two bits, the severity. Each text is just the first
  // inserted string and a line end, so a viewer shows the entry's text unchanged.
  for (uint32_t id : {kLogInformationEvent, kLogWarningEvent, kLogErrorEvent})
    EXPECT_EQ(platform::os::load_message_text(library, id), std::optional<std::string>("%1\r\n")) << id;
  // Id 1 without severity bits is not in the table; a lookup must use the full id.
  EXPECT_EQ(platform::os::load_message_text(library, 1), std::nullopt);
  platform::os::free_library(library);
}

}  // namespace
