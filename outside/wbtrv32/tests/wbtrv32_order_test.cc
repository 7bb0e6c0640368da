// Btrieve key types ordered by value: records read by Get First and Get
// Next come in the order Python gives the decoded values.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include "outside/isamcore/tests/isam_test_support.h"
#include "testing/temp_dir.h"
#include "outside/wbtrv32/tests/btrieve_test_support.h"

namespace {

using btrieve_test::File;

// Python's order of the values: decodes each hexadecimal key by its type,
// sorts (ties in insertion order) and prints the record numbers.
constexpr const char* kPythonOrder = R"(
import struct, sys
kind, path = sys.argv[1], sys.argv[2]
def decode(b):
    if kind == 'integer': return int.from_bytes(b, 'little', signed=True)
    if kind == 'unsigned': return int.from_bytes(b, 'little', signed=False)
    if kind == 'float': return struct.unpack('<d', b)[0]
    if kind == 'decimal':
        digits = ''.join('%d%d' % (x >> 4, x & 15) for x in b)[:-1]
        return -int(digits) if (b[-1] & 15) in (0xB, 0xD) else int(digits)
    if kind == 'numeric':
        last = chr(b[-1])
        if last in '{ABCDEFGHI': return int(b[:-1].decode() + str('{ABCDEFGHI'.index(last)))
        if last in '}JKLMNOPQR': return -int(b[:-1].decode() + str('}JKLMNOPQR'.index(last)))
        return int(b.decode())
    if kind == 'trailing': return int(b[:-1].decode()) * (-1 if chr(b[-1]) == '-' else 1)
    return b
keys = [bytes.fromhex(line.strip()) for line in open(path)]
print(' '.join(str(i) for i in sorted(range(len(keys)), key=lambda i: (decode(keys[i]), i))))
)";

std::string run_python(const std::string& script, const std::string& kind, const std::string& keys) {
  // The system's interpreter when there is one: a version manager's shim
  // costs dozens of processes per call.
  const char* python = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
  return isam_test::command_output(std::string(python) + " '" + script + "' " + kind + " '" + keys + "'");
}

// A key of `length` bytes of the type, from a random value.
std::string key_bytes(const std::string& kind, int length, std::mt19937& random) {
  std::uniform_int_distribution<int64_t> number(-99999, 99999);
  int64_t value = number(random);
  std::string out;
  if (kind == "integer" || kind == "unsigned") {
    for (int i = 0; i < length; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  } else if (kind == "float") {
    double d = static_cast<double>(value) / 7.0;
    out.assign(reinterpret_cast<const char*>(&d), 8);
  } else {
    std::string all = std::to_string(value < 0 ? -value : value);
    if (all.size() < static_cast<size_t>(length)) all.insert(0, static_cast<size_t>(length) - all.size(), '0');
    std::string text = all.substr(all.size() - (kind == "trailing" ? length - 1 : length));
    if (kind == "decimal") {
      // 2 * length - 1 digits and the sign half-byte.
      std::string d = std::string(2 * length - 1 - std::min<size_t>(text.size(), 2 * length - 1), '0') + text;
      d = d.substr(d.size() - (2 * length - 1));
      for (int i = 0; i < length; ++i) {
        int high = d[2 * i] - '0';
        int low = i + 1 < length ? d[2 * i + 1] - '0' : (value < 0 ? 0xD : 0xC);
        out += static_cast<char>(high << 4 | low);
      }
    } else if (kind == "numeric") {
      char last = text.back();
      out = text.substr(0, text.size() - 1);
      out += value < 0 ? "}JKLMNOPQR"[last - '0'] : "{ABCDEFGHI"[last - '0'];
    } else if (kind == "trailing") {
      out = text + (value < 0 ? '-' : '+');
    } else {
      out = text;
    }
  }
  return out;
}

TEST(Wbtrv32OrderTest, KeyTypesAreOrderedByValueAsPythonOrdersThem) {
  testing_support::TempDir folder;
  std::string script = folder.file("order.py");
  std::ofstream(script) << kPythonOrder;
  struct Kind {
    const char* name;
    uint8_t type;
    uint16_t length;
  } kinds[] = {{"integer", kBtrInteger, 4}, {"unsigned", kBtrUnsignedBinary, 2}, {"float", kBtrFloat, 8},
               {"decimal", kBtrDecimal, 4}, {"numeric", kBtrNumeric, 6},       {"trailing", kBtrNumericTrailingSign, 6},
               {"string", kBtrString, 3}};
  std::mt19937 random(64);
  for (const Kind& kind : kinds) {
    std::string name = folder.file(std::string(kind.name) + ".btr");
    File file;
    // Record: the key, then its insertion number; duplicates are allowed.
    ASSERT_EQ(file.create(name, btrieve_test::layout(kind.length + 4, {{{1, kind.length, kBtrDuplicates, kind.type}}})),
              kBtrOk);
    ASSERT_EQ(file.open(name), kBtrOk);
    std::ostringstream hex;
    std::vector<std::string> written;
    for (int32_t i = 0; i < 120; ++i) {
      // Every 17th key repeats an earlier one: equal values keep insertion order.
      std::string key = i % 17 == 16 ? written[i / 2] : key_bytes(kind.name, kind.length, random);
      written.push_back(key);
      for (unsigned char c : key) hex << "0123456789abcdef"[c >> 4] << "0123456789abcdef"[c & 15];
      hex << '\n';
      ASSERT_EQ(file.insert(key + std::string(reinterpret_cast<const char*>(&i), 4)), kBtrOk) << kind.name;
    }
    std::string keys = folder.file(std::string(kind.name) + ".hex");
    std::ofstream(keys) << hex.str();
    std::string ours;
    for (int32_t op = kBtrGetFirst;; op = kBtrGetNext) {
      std::string record = file.read(op, kind.length + 4);
      if (record.rfind("status", 0) == 0) break;
      int32_t number;
      std::memcpy(&number, record.data() + kind.length, 4);
      ours += (ours.empty() ? "" : " ") + std::to_string(number);
    }
    EXPECT_EQ(ours, run_python(script, kind.name, keys)) << kind.name;
    file.close();
  }
}

}  // namespace
