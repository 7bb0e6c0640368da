// The form set-up's rules in place of three of the checks: SIZE and
// DOC-INFO looked up as runtime options, WDTH and OFST in their own order.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "print/files/control/print_control_record.h"
#include "print/files/control/tests/control_record_samples.h"

namespace {

using namespace printfiles;
using namespace control_samples;

// Options by their field: the value's length as the option service answers
// it (absent: not set).
struct FieldOptions {
  // Keys are the field's bytes with their blank padding, so a size is "A3 " and a document option
  // "PAY "; a key without the padding is not found. A length of 0 means set but empty.
  std::map<std::string, int32_t> paper, document;
  // Collects the keys of both kinds of lookup in call order, so that a test can also prove that no
  // lookup took place.
  std::vector<std::string> asked;
};

// The key is cut by the field's length and not at a NUL, so a field is compared with all its
// bytes. An absent option answers -1, which stays distinct from an empty one.
int32_t lookup(std::map<std::string, int32_t>& options, RecordField field, std::vector<std::string>& asked) {
  std::string key(reinterpret_cast<const char*>(field.bytes), field.length);
  asked.push_back(key);
  auto found = options.find(key);
  return found == options.end() ? -1 : found->second;
}

// The lambdas capture nothing and get the options back through the void pointer, so `options` must
// outlive the check. It is not const because lookups append to `asked`.
PrintControlResult form_check(const std::string& record, FieldOptions& options) {
  FormSetupRules rules{
      [](void* c, RecordField f) {
        auto* o = static_cast<FieldOptions*>(c);
        return lookup(o->paper, f, o->asked);
      },
      [](void* c, RecordField f) {
        auto* o = static_cast<FieldOptions*>(c);
        return lookup(o->document, f, o->asked);
      },
      &options};
  PrintControlRequest request{};
  // With these flags a FID is refused with 6, and the bytes at offset 33 are examined as the FORM
  // field.
  request.flags = CCTL_FID_FORBIDDEN | CCTL_FORM_FIELD;
  request.record = record.data();
  request.length = static_cast<uint32_t>(record.size());
  return check_print_control_record(request, &rules);
}

struct FormRuleCase {
  const char* what;
  std::vector<Patch> patches;
  FieldOptions options;
  PrintControlResult expected;
};

TEST(FormSetupRules, SizeAndDocumentOptionsAndThePrintAreaOrder) {
  const std::map<std::string, int32_t> a3_set{{"A3 ", 8}}, xyz_set{{"XYZ", 10}}, xyz_empty{{"XYZ", 0}};
  auto paper = [](std::map<std::string, int32_t> p) { return FieldOptions{p, {}, {}}; };
  // WDTH is at offset 71 and the four offsets follow at 75, 79, 83 and 87. With only "9999" at 87
  // the result is 29, because a lone 9999 among the offsets is reported before the blank WDTH. An
  // option of length 0 counts as not set: XYZ gives 21 both ways, and 0 with length 10.
  const std::vector<FormRuleCase> cases = {
      {"nothing given", {}, {}, 0},
      {"FID forbidden", {{2, "0"}, {17, "ABCDEFGH"}}, {}, 6},
      {"FORM all NUL", {{33, std::string(4, '\0')}}, {}, 16},
      {"LTR without option", {{55, "P LTR"}}, {}, 0},
      {"XYZ without option", {{55, "P XYZ"}}, {}, 21},
      {"XYZ with option", {{55, "P XYZ"}}, paper(xyz_set), 0},
      {"XYZ with an empty option", {{55, "P XYZ"}}, paper(xyz_empty), 21},
      {"A3 with PZ", {{55, "PZA3 "}}, {}, 20},
      {"A3 with PZ, option set", {{55, "PZA3 "}}, paper(a3_set), 0},
      {"A5 with LP", {{55, "LPA5 "}}, {}, 20},
      {"SIZE all NUL", {{55, "P "}, {57, std::string(3, '\0')}}, {}, 21},
      {"SIZE blank, PFRM given", {{55, "P "}}, {}, 20},
      {"PFRM blank, SIZE given", {{57, "A4 "}}, {}, 21},
      {"all five 9999", {{71, "99999999999999999999"}}, {}, 0},
      {"WDTH 9999, an offset not", {{71, "99990001999999999999"}}, {}, 28},
      {"WDTH blank, only O4 9999", {{87, "9999"}}, {}, 29},
      {"WDTH 0100, first pair 9999", {{55, "L A4 "}, {71, "01009999999900100020"}}, {}, 29},
      {"WDTH letters", {{71, "01A0"}, {75, "00000000"}}, {}, 28},
      {"O2 letters", {{71, "0100"}, {75, "0000000X"}}, {}, 29},
      {"WDTH blank, first pair given", {{75, "00100020"}}, {}, 28},
      {"WDTH, no offsets", {{71, "0100"}}, {}, 29},
      {"O1 without O2", {{71, "0100"}, {75, "0010"}}, {}, 29},
      {"P with the second pair only", {{55, "P A4 "}, {71, "0100"}, {83, "00100020"}}, {}, 29},
      {"P with the first pair", {{55, "P A4 "}, {71, "0100"}, {75, "00500000"}}, {}, 0},
      {"LP with no pair needed", {{55, "LPA4 "}, {71, "0100"}, {83, "00100020"}}, {}, 0},
      {"DOC-INFO set", {{91, "PAY "}}, {{}, {{"PAY ", 7}}, {}}, 0},
      {"DOC-INFO empty", {{91, "PAY "}}, {{}, {{"PAY ", 0}}, {}}, 30},
      {"DOC-INFO not set", {{91, "PAY "}}, {}, 30},
      {"DOC-INFO all NUL", {{91, std::string(4, '\0')}}, {}, 30},
  };
  // Copied on purpose: the table is const, while the lookups write to the options.
  for (FormRuleCase c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(form_check(patched(extended_record(), c.patches), c.options), c.expected);
  }
}

TEST(FormSetupRules, OptionsAreAskedOnlyForFieldsGiven) {
  FieldOptions options;
  EXPECT_EQ(form_check(extended_record(), options), 0);
  // The blank record passes without a lookup, so blank SIZE and DOC-INFO fields must be skipped
  // before the callbacks are reached.
  EXPECT_TRUE(options.asked.empty());
  // Without the rules the same record keeps the general order: WDTH blank
  // is reported before an offset of 9999.
  std::string record = patched(extended_record(), {{87, "9999"}});
  PrintControlRequest request{};
  request.record = record.data();
  request.length = static_cast<uint32_t>(record.size());
  EXPECT_EQ(QTR5CCTL(nullptr, &request), 28);
}

}  // namespace
