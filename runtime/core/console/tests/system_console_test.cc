/*
 * Calls the system console service QTR1SSCN directly: code 8 reads a line from standard input, 12
 * writes to standard output and 16 to standard error. The request block goes both ways, since a
 * read takes the buffer's size in it and gives back the length received. Real files and pipes are
 * put in place of standard input, because how far a read moves the input is part of what is
 * tested. Failures that end the run are tried in child processes.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "runtime/core/console/tests/redirected_input.h"
#include "runtime/core/tests/core_test_fixture.h"
#include "testing/temp_dir.h"

namespace {

class SystemConsoleTest : public CoreTest {
 protected:
  // On the call request.size is the room in the buffer, afterwards the bytes received, so the
  // substring drops the fill. Result 0 means a whole line, 2 text without its line end and 1 the
  // end of input.
  std::pair<int32_t, std::string> read_line(int32_t size) {
    std::string buffer(static_cast<size_t>(size), '#');
    CONSOLE_REQUEST request{};
    request.size = size;
    request.data = buffer.data();
    int32_t result = QTR1SSCN(pcb_, 8, &request);
    return {result, buffer.substr(0, static_cast<size_t>(request.size))};
  }
  std::string write(int32_t code, const std::string& text, uint8_t operand, uint8_t flags = 0) {
    CONSOLE_REQUEST request{};
    // Bit 0x02 of flags belongs to this helper alone: it marks the length as UTF-16 data and is
    // masked out before the request's own flags are set.
    request.length = static_cast<uint32_t>(text.size()) | (flags & 0x02 ? CONSOLE_DATA_UTF16 : 0);
    request.data = const_cast<char*>(text.data());
    request.operand = operand;
    request.flags = flags & CONSOLE_NO_LINE_END;
    if (code == 16) testing::internal::CaptureStderr();
    else testing::internal::CaptureStdout();
    EXPECT_EQ(QTR1SSCN(pcb_, code, &request), 0);
    return code == 16 ? testing::internal::GetCapturedStderr() : testing::internal::GetCapturedStdout();
  }
  testing_support::TempDir dir_;
};
using SystemConsoleDeathTest = SystemConsoleTest;

TEST_F(SystemConsoleTest, LinesFromARedirectedFileLeaveThePositionAfterTheirEnd) {
  std::string path = dir_.file("input.txt");
  std::ofstream(path, std::ios::binary) << "abc\r\n" << std::string(30, 'x') << "\nlast";
  RedirectedInput input(open(path.c_str(), O_RDONLY));
  EXPECT_EQ(read_line(80), std::make_pair(0, std::string("abc")));
  // abc with CR LF takes five bytes. Nothing beyond them may stay consumed, because another reader
  // of the same descriptor would miss it.
  EXPECT_EQ(lseek(0, 0, SEEK_CUR), 5) << "the next read starts at the next line";
  // The 30 characters come as 20 with result 2 and then 10 with result 0. The text last, which has
  // no line end, also gives 2, and only the read after it gives 1.
  EXPECT_EQ(read_line(20), std::make_pair(2, std::string(20, 'x'))) << "no line end within the buffer";
  EXPECT_EQ(read_line(20), std::make_pair(0, std::string(10, 'x')));
  EXPECT_EQ(read_line(20), std::make_pair(2, std::string("last")));
  EXPECT_EQ(read_line(20), std::make_pair(1, std::string()));
}

TEST_F(SystemConsoleTest, LinesFromAPipeAreNotLostWhenOneReadBringsSeveral) {
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  std::string lines = "one\ntwo\r\nthree\n";
  // The few bytes fit into the pipe's buffer, so the write does not block although nobody reads
  // yet.
  ASSERT_EQ(::write(pipe_ends[1], lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
  // With the writing end left open, the fourth read would wait for more input instead of finding
  // the end.
  close(pipe_ends[1]);
  RedirectedInput input(pipe_ends[0]);
  // A pipe cannot be moved back as a file can, so what one read brings beyond the first line has
  // to be kept for the next calls.
  EXPECT_EQ(read_line(80).second, "one");
  EXPECT_EQ(read_line(80).second, "two");
  EXPECT_EQ(read_line(80).second, "three");
  EXPECT_EQ(read_line(80).first, 1);
}

TEST_F(SystemConsoleTest, AUnicodeProgramReadsUtf8InABlankFilledBuffer) {
  std::string path = dir_.file("input.txt");
  // The literal is split because A is a hexadecimal digit and would be taken into the escape
  // before it.
  std::ofstream(path, std::ios::binary) << "\x82\xA0" "A\n";  // Shift-JIS HIRAGANA A, then A
  RedirectedInput input(open(path.c_str(), O_RDONLY));
  RCB* rcb = pcb_->vector.QTR1GRCB(GRCB_GET);
  PROGRAM_CONTROL_AREA area{};
  area.code_set = CODE_SET_UNICODE;
  rcb->program_control_area = &area;
  std::string buffer(8, '#');
  CONSOLE_REQUEST request{};
  request.size = 8;
  request.data = buffer.data();
  EXPECT_EQ(QTR1SSCN(pcb_, 8, &request), 0);
  // The two Shift-JIS bytes become three in UTF-8, which with the A makes 4. The size counts only
  // these, although the rest of the 8 bytes is filled with blanks.
  EXPECT_EQ(request.size, 4);
  EXPECT_EQ(buffer, "\xE3\x81\x82" "A    ");
  rcb->program_control_area = nullptr;
}

TEST_F(SystemConsoleTest, WritesEndTheLineAfterTheLastOperandUnlessAskedNot) {
  EXPECT_EQ(write(12, "AB", CONSOLE_FIRST_OPERAND), "AB");
  EXPECT_EQ(write(12, "CD", CONSOLE_LAST_OPERAND), "CD\n");
  EXPECT_EQ(write(12, "EF", CONSOLE_LAST_OPERAND, CONSOLE_NO_LINE_END), "EF");
  // The zero byte is written like any other, because the length and not a terminator ends the
  // text.
  EXPECT_EQ(write(12, std::string("G\0H", 3), CONSOLE_LAST_OPERAND, 0x02), std::string("G\0H\n", 4)) << "UTF-16 bit cleared";
  EXPECT_EQ(write(16, "prompt", 0, CONSOLE_NO_LINE_END), "prompt\n") << "standard error always ends its line";
  // A read's prompt goes to standard error first.
  std::string path = dir_.file("input.txt");
  std::ofstream(path) << "yes\n";
  RedirectedInput input(open(path.c_str(), O_RDONLY));
  std::string answer(10, ' ');
  std::string prompt = "Continue?";
  CONSOLE_REQUEST request{};
  // One pointer serves two purposes: length counts the 9 bytes of the prompt, size the 10 bytes of
  // room for the answer. The prompt must therefore be written out before the line is stored over
  // it.
  request.length = static_cast<uint32_t>(prompt.size());
  request.data = answer.data();
  request.size = 10;
  request.prompt = CONSOLE_PROMPT;
  // The prompt and the receiving buffer are the same place.
  std::memcpy(answer.data(), prompt.data(), prompt.size());
  testing::internal::CaptureStderr();
  EXPECT_EQ(QTR1SSCN(pcb_, 8, &request), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Continue?\n");
  EXPECT_EQ(answer.substr(0, 3), "yes");
}

// Code 0 accepts a null request and does nothing, while an unknown code ends the run. For the
// output failures the child replaces or closes its own standard output. An empty last operand is
// enough there, since its line end still has to be written, and setsid takes away the controlling
// terminal that could otherwise be opened instead.
TEST_F(SystemConsoleDeathTest, UnknownCodesAndBrokenHandlesEndTheRun) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EQ(QTR1SSCN(pcb_, 0, nullptr), 0);
  EXPECT_EXIT(QTR1SSCN(pcb_, 20, nullptr), testing::ExitedWithCode(255), "QTR0099I-U .*CODE=9999");
  // Standard output that cannot be written: message 209 with the step.
  EXPECT_EXIT(
      {
        dup2(open("/dev/full", O_WRONLY), 1);
        CONSOLE_REQUEST request{};
        request.operand = CONSOLE_LAST_OPERAND;
        QTR1SSCN(pcb_, 12, &request);
      },
      testing::ExitedWithCode(255), "QTR0209I-U .*WRITE");
  // No standard output and no terminal to give the process: ALLOCATE.
  EXPECT_EXIT(
      {
        setsid();
        close(1);
        CONSOLE_REQUEST request{};
        request.operand = CONSOLE_LAST_OPERAND;
        QTR1SSCN(pcb_, 12, &request);
      },
      testing::ExitedWithCode(255), "QTR0209I-U .*ALLOCATE");
}

}  // namespace
