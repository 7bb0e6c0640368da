// List functions end to end: start, pass, result, with GnuCOBOL's results on
// shared cases, the documented examples, the node blocks of stored values
// and the limits of an argument.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>
#include <random>

#include "runtime/nucleus/intrinsics/list_and_financial/tests/list_program.h"

namespace {

using intrinsics_test::binary;
using intrinsics_test::ListProgram;
using intrinsics_test::show;
using intrinsics_test::StartEntry;
using intrinsics_test::words;

const std::map<std::string, std::pair<StartEntry, bool>> kListFunctions = {
    // start entry, and whether the result is the ordinal
    {"MAX", {QTR8MXNI, false}},     {"MIN", {QTR8MNNI, false}},      {"ORD-MAX", {QTR8MXNI, true}},
    {"ORD-MIN", {QTR8MNNI, true}},  {"MEAN", {QTR8MENI, false}},     {"MEDIAN", {QTR8MEDI, false}},
    {"MIDRANGE", {QTR8MDRI, false}}, {"RANGE", {QTR8RNGI, false}},   {"SUM", {QTR8SUMI, false}},
    {"VARIANCE", {QTR8VARI, false}},
};

// Starts each list function of GnuCOBOL's cases in the given class and
// hands it to `check` (case, whether the result is the ordinal).
template <class Check>
void for_each_cobc_list_case(ListProgram& unit, uint8_t value_class, Check check) {
  for (const intrinsics_test::CobcCase& c : intrinsics_test::cobc_cases()) {
    const auto function = kListFunctions.find(c.function);
    if (function == kListFunctions.end()) continue;
    const auto [start, ordinal] = function->second;
    SCOPED_TRACE(std::string(c.function) + "(" + c.arguments + ")");
    unit.start(start, value_class);
    check(c, ordinal);
  }
}

TEST(ListFunctionsTest, WorkNumbersAgreeWithGnuCobol) {
  ListProgram unit;
  for_each_cobc_list_case(unit, LIST_CLASS_WORK, [&](const intrinsics_test::CobcCase& c, bool ordinal) {
    unit.pass_packed(words(c.arguments));
    EXPECT_EQ(unit.binary_result(ordinal ? QTR8ORDB : QTR8RSLB), c.result);
    EXPECT_EQ(unit.area().kind, LIST_FINISHED);
  });
  EXPECT_TRUE(unit.messages.empty());
  EXPECT_EQ(unit.blocks_left(), 0u) << "every stored value released";
}

TEST(ListFunctionsTest, DoublesAgreeWithGnuCobolToTheirPrecision) {
  ListProgram unit;
  for_each_cobc_list_case(unit, LIST_CLASS_DOUBLE, [&](const intrinsics_test::CobcCase& c, bool ordinal) {
    unit.pass_packed_table(words(c.arguments));
    if (ordinal) {
      EXPECT_EQ(unit.binary_result(QTR8ORDB), c.result);
    } else {
      const double expected = static_cast<double>(c.result) / 1e8;
      EXPECT_NEAR(unit.double_result(), expected, 1e-8 + std::fabs(expected) * 1e-14);
    }
  });
  EXPECT_EQ(unit.blocks_left(), 0u);
}

TEST(ListFunctionsTest, DocumentedWorkNumberResults) {
  struct Case {
    StartEntry start;
    std::vector<int32_t> values;  // integers: {v, 0}
    const char* accumulator;
  } cases[] = {
      {QTR8MEDI, {1, 1, 2, 2}, "15 e -1"},
      {QTR8MEDI, {3, 1, 2}, "2 e 0"},
      {QTR8MEDI, {4, 1, 3, 2}, "25 e -1"},
      {QTR8MDRI, {2, 7}, "45 e -1"},
      {QTR8RNGI, {2, 9, 4}, "7 e 0"},
      {QTR8MENI, {1, 2}, "15000000000000000 e -16"},
      {QTR8VARI, {1, 2, 3, 4}, "125000000000000000000000000000000 e -32"},  // 1.25
  };
  ListProgram unit;
  for (const Case& c : cases) {
    unit.start(c.start, LIST_CLASS_WORK);
    unit.pass_binary(c.values, 0);
    QTR8FRSX(&unit.rcb);
    EXPECT_EQ(show(unit.area().accumulator), c.accumulator);
  }
}

TEST(ListFunctionsTest, TiesKeepTheFirstPosition) {
  ListProgram unit;
  unit.start(QTR8MXNI, LIST_CLASS_DOUBLE);
  unit.pass_doubles({3, 7, 7, 2});
  EXPECT_EQ(unit.area().doubleAccumulator, 7.0);
  EXPECT_EQ(unit.binary_result(QTR8ORDB), 200000000);
  unit.start(QTR8MNNI, LIST_CLASS_DOUBLE);
  unit.pass_doubles({5, NAN, 1, 1});
  EXPECT_EQ(unit.area().doubleAccumulator, 1.0) << "a NaN never replaces";
  EXPECT_EQ(unit.binary_result(QTR8ORDB), 300000000);
}

TEST(ListFunctionsTest, AlphanumericMaxAndMin) {
  ListProgram unit;
  auto run = [&](void (*start)(PROGRAM_CONTROL_AREA*, const uint8_t* const*), const uint8_t* table,
                 const std::vector<std::string>& values, int32_t* position) {
    start(&unit.program, &table);
    for (const std::string& v : values) {
      const ListAlphanumericArgument arg{reinterpret_cast<const uint8_t*>(v.data()), static_cast<int32_t>(v.size()),
                                         static_cast<int32_t>(v.size()), 1};
      QTR8PASA(&unit.program, &arg);
    }
    *position = unit.area().position;
    uint8_t out[16] = {};
    int32_t length = -1;
    const ListAlphanumericResult r{out, &length};
    QTR8RSLA(&unit.program, &r);
    return std::string(reinterpret_cast<char*>(out), length);
  };
  int32_t position;
  const std::vector<std::string> padded = {"AB", "AB ", "AA"};
  EXPECT_EQ(run(QTR8MXAI, nullptr, padded, &position), "AB");
  EXPECT_EQ(position, 1) << "AB and AB-space are equal after padding";
  EXPECT_EQ(run(QTR8MNAI, nullptr, padded, &position), "AA");
  EXPECT_EQ(position, 3);

  uint8_t ranks[256];
  for (int c = 0; c < 256; ++c) ranks[c] = static_cast<uint8_t>(c);
  std::swap(ranks[uint8_t('a')], ranks[uint8_t('b')]);
  EXPECT_EQ(run(QTR8MXAI, ranks, {"b", "a"}, &position), "a");
  EXPECT_EQ(run(QTR8MXAI, nullptr, {"b", "a"}, &position), "b");
  EXPECT_EQ(run(QTR8MXAI, nullptr, {}, &position), "") << "no values, no best one";
}

TEST(ListFunctionsTest, BinaryArgumentsInEitherByteOrder) {
  ListProgram unit;
  unit.start(QTR8SUMI, LIST_CLASS_WORK);
  const uint8_t big_endian[] = {0x00, 0x00, 0x01, 0x00};
  const ListBinaryArgument big{big_endian, 4, 0, 4, 1, 1};
  QTR8PASB(&unit.program, &big);
  const std::vector<uint8_t> table = {0x34, 0x12, 0xFE, 0xFF};  // two 2-byte occurrences: 4660, -2
  const ListBinaryArgument native{table.data(), 2, 1, 2, 2, 0};
  QTR8PASB(&unit.program, &native);
  const uint8_t odd[] = {1, 2, 3};
  const ListBinaryArgument unsupported{odd, 3, 0, 3, 1, 1};
  QTR8PASB(&unit.program, &unsupported);  // reads as zero
  EXPECT_EQ(unit.binary_result(), (256 * 10 + 4660 - 2) * 10000000LL);
}

TEST(ListFunctionsTest, MixedArgumentFormsAreSummedExactly) {
  ListProgram unit;
  unit.start(QTR8SUMI, LIST_CLASS_WORK);
  unit.pass_packed({"0.000001"});
  const uint8_t zoned[] = {'1', '2', '-'};
  const ListZonedArgument z{zoned, 3, 1, 0, 3, 1};
  QTR8PASZ(&unit.program, &z);  // -1.2
  const char* floating = "+2.50E+01";
  const ListPackedArgument d{reinterpret_cast<const uint8_t*>(floating), 9, 2, 9, 1};
  QTR8PASD(&unit.program, &d);  // 25
  const float single = 0.5f;
  const ListFloatingArgument f{reinterpret_cast<const uint8_t*>(&single), 4, 1, 1};
  QTR8PASF(&unit.program, &f);
  EXPECT_EQ(unit.binary_result(), 2430000100LL);  // 24.300001
}

TEST(ListFunctionsTest, EmptyArgumentsGiveTheDocumentedResults) {
  ListProgram unit;
  unit.start(QTR8MENI, LIST_CLASS_DOUBLE);
  unit.pass_doubles({});
  EXPECT_EQ(unit.area().count, 0u);
  EXPECT_EQ(unit.double_result(), DBL_MAX);
  unit.start(QTR8MENI, LIST_CLASS_WORK);
  EXPECT_EQ(unit.binary_result(), 0) << "zero divided by zero is the dividend";
  for (uint8_t value_class : {LIST_CLASS_WORK, LIST_CLASS_DOUBLE}) {
    // A median or variance of nothing reads no value and is zero.
    unit.start(QTR8MEDI, value_class);
    unit.pass_packed_table({});
    EXPECT_EQ(unit.binary_result(), 0);
    unit.start(QTR8VARI, value_class);
    EXPECT_EQ(unit.double_result(), 0.0);
  }
  unit.start(QTR8MXNI, LIST_CLASS_WORK);
  EXPECT_EQ(unit.binary_result(QTR8ORDB), 0) << "no ordinal left from an earlier function";
  EXPECT_TRUE(unit.messages.empty());
}

TEST(ListFunctionsTest, StoredValuesFillNodeBlocks) {
  struct Case {
    uint8_t value_class;
    int occurrences;
    std::vector<uint32_t> blocks;
  } cases[] = {
      {LIST_CLASS_WORK, 1079, {1079 * sizeof(WorkValueNode)}},
      {LIST_CLASS_WORK, 1080, {1079 * sizeof(WorkValueNode), sizeof(WorkValueNode)}},
      {LIST_CLASS_WORK, 2158, {1079 * sizeof(WorkValueNode), 1079 * sizeof(WorkValueNode)}},
      {LIST_CLASS_DOUBLE, 4049, {4048 * sizeof(DoubleValueNode), sizeof(DoubleValueNode)}},
  };
  for (const Case& c : cases) {
    ListProgram unit;
    unit.start(QTR8MEDI, c.value_class);
    unit.allocations.clear();
    std::vector<double> values(c.occurrences);
    for (int i = 0; i < c.occurrences; ++i) values[i] = (i * 7919) % c.occurrences;
    unit.pass_doubles(values);
    EXPECT_EQ(unit.allocations, c.blocks) << c.occurrences;
    EXPECT_EQ(unit.blocks_left(), c.blocks.size());
    for (void* block : unit.area().blockTable) EXPECT_EQ(block, nullptr) << "the table is cleared after the pass";
    const double middle = (c.occurrences - 1) / 2.0;
    const double expected = c.occurrences % 2 ? middle : (std::floor(middle) + std::ceil(middle)) / 2;
    EXPECT_EQ(unit.double_result(), expected);
    EXPECT_EQ(unit.blocks_left(), 0u);
  }
}

TEST(ListFunctionsTest, MedianOfManyValuesIsTheOrderStatistic) {
  std::mt19937 rng(38);
  for (uint8_t value_class : {LIST_CLASS_WORK, LIST_CLASS_DOUBLE}) {
    for (int n : {1, 2, 3, 10, 501, 5000}) {
      std::vector<double> values(n);
      for (double& v : values) v = static_cast<int>(rng() % 2001) - 1000;  // many ties
      ListProgram unit;
      unit.start(QTR8MEDI, value_class);
      unit.pass_doubles(values);
      std::sort(values.begin(), values.end());
      const double expected = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
      EXPECT_EQ(unit.double_result(), expected) << n;
    }
  }
}

TEST(ListFunctionsTest, TooManyOccurrencesAreRefusedNotOverrun) {
  for (uint8_t value_class : {LIST_CLASS_WORK, LIST_CLASS_DOUBLE}) {
    const int32_t limit = value_class == LIST_CLASS_WORK ? 61 * 1079 + 1078 : 61 * 4048 + 4047;
    ListProgram unit;
    unit.start(QTR8VARI, value_class);
    unit.pass_packed({"1", "2"});
    unit.allocations.clear();
    const uint8_t one_item[1] = {0x1C};
    const ListPackedArgument too_many{one_item, 1, 0, 0, limit + 1};  // the data is never read
    QTR8PASP(&unit.program, &too_many);
    EXPECT_TRUE(unit.allocations.empty());
    EXPECT_EQ(unit.binary_result(), 0);
    ASSERT_EQ(unit.messages.size(), 1u);
    EXPECT_EQ(unit.messages[0].number, 904u);
    EXPECT_EQ(unit.messages[0].inserts, std::vector<std::string>{"VARIANCE"});
    EXPECT_EQ(unit.blocks_left(), 0u);

    // The limit itself is taken.
    unit.start(QTR8MEDI, value_class);
    const std::vector<uint8_t> ones(limit, 0x1C);
    const ListPackedArgument at_limit{ones.data(), 1, 0, 1, limit};
    QTR8PASP(&unit.program, &at_limit);
    EXPECT_EQ(unit.binary_result(), 100000000);
    EXPECT_EQ(unit.messages.size(), 1u);
  }
}

}  // namespace
