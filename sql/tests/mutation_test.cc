// Damaged input under the sanitizers: information files (over-long, empty,
// UTF-16, undecodable values, damaged sealed passwords) and connect operand
// lists (counts, kinds, lengths, bytes) mutated at random from a fixed
// seed. Each CONNECT runs in a child process; it must end with a result or
// one of the library's messages, never with a crash or a sanitizer report.
#include <sys/wait.h>

#include <random>

#include "sql/password/sealed_password.h"
#include "sql/tests/embsql_test.h"

namespace embsql_testing {
namespace {

class MutationTest : public EmbsqlTest {
 protected:
  // The child's exit: 0 or 1 for the statement's result, else the abnormal
  // end's code (mod 256); 255 for an exception of another kind.
  int run_in_child(const std::function<int32_t()>& statement) {
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
      int code = 0;
      try {
        code = statement() == 0 ? 0 : 1;
      } catch (const RecordedAbnormalEnd& end) {
        code = end.code % 256;
      } catch (...) {
        code = 255;
      }
      _exit(code);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
  }

  std::mt19937 random_{20260718};
  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  std::string random_bytes(size_t count) {
    std::string bytes;
    for (size_t i = 0; i < count; ++i) bytes += static_cast<char>(pick(0, 255));
    return bytes;
  }
};

bool allowed_end(int code) {
  // A result, or messages 61 (a UTF-16 profile), 86, 370, 371, 375.
  for (int allowed : {0, 1, 61, 86, 370 % 256, 371 % 256, 375 % 256}) {
    if (code == allowed) return true;
  }
  return false;
}

TEST_F(MutationTest, DamagedInformationFilesGiveADiagnosticOrAMessage) {
  std::string sealed = *embsql::seal_password("pw");
  const std::string base = "[SQL_DEFAULT_INF]\n@SQL_SERVER=LITE\n@SQL_USERID=u\n[LITE]\n@SQL_DATASRC=lite\n"
                           "@SQL_PASSWORD=" + sealed + "\n@SQL_ACCESS_MODE=READ\n@SQL_LOGIN_TIMEOUT=5\n"
                           "[CONNECTION_SCOPE]\n@SQL_CONNECTION_SCOPE=PROCESS\n";
  for (int round = 0; round < 120; ++round) {
    std::string text = base;
    switch (pick(0, 6)) {
      case 0: text.insert(pick(0, static_cast<int>(text.size())), std::string(pick(100, 3000), 'v')); break;
      case 1: text.resize(pick(0, static_cast<int>(text.size()))); break;
      case 2: text = "\xFF\xFE" + text; break;
      case 3: text.insert(pick(0, static_cast<int>(text.size())), random_bytes(pick(1, 16))); break;
      case 4: {
        size_t at = text.find(sealed) + pick(0, static_cast<int>(sealed.size()) - 1);
        text[at] = static_cast<char>(pick(33, 126));
        break;
      }
      case 5: {
        size_t equals = text.find('=', pick(0, static_cast<int>(text.size()) - 1));
        if (equals != std::string::npos) text.erase(equals + 1, text.find('\n', equals) - equals - 1);
        break;
      }
      default:
        for (int i = 0; i < 8; ++i) text[pick(0, static_cast<int>(text.size()) - 1)] = static_cast<char>(pick(0, 255));
    }
    write_text(inf_, text);
    int end = run_in_child([&] {
      Operands operands;
      operands.add(kSqlOperandServer, "LITE");
      ResultItems items;
      return connect(&operands, &items);
    });
    EXPECT_TRUE(allowed_end(end)) << "round " << round << " ended " << end;
  }
}

TEST_F(MutationTest, DamagedOperandListsGiveADiagnosticOrAMessage) {
  write_information();
  for (int round = 0; round < 120; ++round) {
    Operands operands;
    int count = pick(0, 8);
    for (int i = 0; i < count; ++i) {
      std::string text = pick(0, 3) == 0 ? random_bytes(pick(0, 300)) : std::string(pick(0, 300), "LITE /x"[pick(0, 6)]);
      operands.add(pick(-1, 9), text);
    }
    area_.code_set = pick(0, 1) == 0 ? CODE_SET_ANSI : 2;
    int end = run_in_child([&] {
      ResultItems items(pick(0, 1) == 0, static_cast<uint16_t>(pick(0, 200)));
      return connect(&operands, &items);
    });
    EXPECT_TRUE(allowed_end(end)) << "round " << round << " ended " << end;
  }
}

}  // namespace
}  // namespace embsql_testing
