// An array entry that succeeds without making an array, standing in for the
// bridge's own (this program's definition comes first in the lookup of the
// library's calls): the array creation programs report -15 and deliver no
// adapter object that holds nothing.
#include "objects/javabridge/tests/classes/adapter_program_call.h"

COBJNI_EXPORT int32_t COBJNI_NEW_SHORT_ARRAY(const jsize*, jarray* result) {
  *result = nullptr;
  return 0;
}
COBJNI_EXPORT int32_t COBJNI_NEW_OBJECT_ARRAY(const jsize*, jclass*, jobject*, jobjectArray* result) {
  *result = nullptr;
  return 0;
}

namespace {

using namespace java_class_testing;

using NothingMadeTest = JavaClassTest;

TEST_F(NothingMadeTest, CodeZeroWithoutAnArrayIsReportedAsInconsistent) {
  with_vm([&](JavaProgram& program) {
    const jsize two = 2;
    for (bool objects : {false, true}) {
      SCOPED_TRACE(objects);
      OBJECT_REFERENCE made{};
      OBJECT_REFERENCE error{};
      std::string written = JavaClassTest::syserr_of([&] {
        error = called(program, [&] {
          made = objects ? COBCOM_NEW_OBJECT_ARRAY(&program.animal, "Animal", &two)
                         : COBCOM_NEW_SHORT_ARRAY(&program.animal, &two);
        });
      });
      EXPECT_EQ(program.code_of(error), 15);
      EXPECT_NE(written.find("An internal logical error (inconsistency between the return value and object "
                             "reference) occurred."),
                std::string::npos)
          << written;
      EXPECT_TRUE(object_units::is_null(made));
      program.release(error);
    }
  });
}

}  // namespace
