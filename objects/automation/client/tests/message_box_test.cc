// The messages of the OLE classes as the message service issues them, with
// their inserts, and the abnormal end with the message number, each in a
// child process.
#include <gtest/gtest.h>

#include "objects/automation/client/tests/ole_client_test.h"
#include "platform/os/processes/process.h"
#include "testing/child_exit.h"
#include "testing/read_file.h"

namespace automation_testing {
namespace {

using namespace automation;

// The child ends with the low byte of the abnormal end's code, which the
// test can then see.
void end_with_abend_code(int) {
  // _exit does not write out buffered output, so it is flushed first.
  std::fflush(nullptr);
  // An exit status keeps only 8 bits, so 930 arrives as 162. in_child masks its expected number in
  // the same way.
  _exit(static_cast<int>(QTR1PCBD()->last_abend_code & 0xFF));
}

// A reported error ends the run, so each message needs a process of its own. The child appends its
// boxes to a file, and the parent checks first the exit status and then the text.
class MessageBoxTest : public OleClientTest {
 protected:
  // Runs `body` in a child process with the real message service and
  // abnormal end; the message boxes it wrote.
  template <typename Body>
  std::string in_child(uint32_t code, Body body) {
    std::string boxes = registry_.file("boxes");
    // The same file name serves every case, so the boxes of the previous child must be gone before
    // the next one starts.
    std::remove(boxes.c_str());
    // The statement runs only in the child, so the replaced vector entries, the variable and
    // whatever the body changes do not reach the parent. A body that returns without ending the
    // process fails the test.
    EXPECT_EXIT(
        {
          platform::os::set_exit_hook(&end_with_abend_code);
          testing_support::ScopedEnv box_file("COBPLAT_MSGBOX_FILE", boxes.c_str());
          pcb_->vector.QTR1MESS = QTR1MESS;
          pcb_->vector.QTR1MESM = QTR1MESM;
          pcb_->vector.QTR1MESW = QTR1MESW;
          pcb_->vector.QTR1ABND = QTR1ABND;
          body();
        },
        testing::ExitedWithCode(static_cast<int>(code & 0xFF)), "")
        << code;
    return testing_support::read_file(boxes);
  }
};

TEST_F(MessageBoxTest, EachMessageWithItsInserts) {
  OBJECT_REFERENCE object = create();
  // 1001 appears in the 930 text as 0x3e9. The index 0 lies just below the first valid index and
  // serves the 932 case.
  int32_t error_code = 1001, index = 0, answer = 0;
  std::string description = "no file";
  OBJECT_REFERENCE made{};
  // The bodies capture the locals by reference but run only in the child. An object they store in
  // `made` therefore does not exist in the parent, which releases only `object`.
  struct Case {
    uint32_t number;
    std::function<void()> body;
    const char* text;
  } cases[] = {
      {930, [&] {
         // The member itself fails here, so the text carries its code and description after the
         // result. The second blank before SCODE belongs to the result's insert.
         Invoke fail("Fail", {binary_item(error_code), text_item(description)}, std::nullopt, object.header);
         ole(fail);
       },
       "QTR0930I-U THE COM CALL OF THE METHOD FAILED. CLASS=*COM/*OLE METHOD=Fail  SCODE=0x80020009 EXCEPTION "
       "CODE=0x3e9 DESCRIPTION=no file"},
      {221, [&] {
         // The program id and the RETURNING item are in order; only the lower-case method name
         // makes the class report BIND.
         std::string prog_id = kFixtureProgId;
         Invoke lower("create-object", {text_item(prog_id)}, reference_item(made));
         ole(lower, OLE_CODE_CLASS);
       },
       "METHOD=create-object BIND"},
      {933, [&] {
         // The call itself is accepted, but its result cannot go into an object reference, so the
         // message names RETURNING and not a parameter number.
         Invoke plain("Plain", {}, reference_item(made), object.header);
         ole(plain);
       },
       "QTR0933I-U A PARAMETER OF THE METHOD CANNOT BE CONVERTED TO OR FROM ITS COM TYPE. CLASS=*COM/*OLE "
       "METHOD=Plain RETURNING"},
      {932, [&] {
         // NEW must succeed first, because the message under test comes from reading the new array
         // of 2 elements at index 0.
         int32_t type = 3, dimensions = 1, count = 2;
         Invoke make("NEW", {binary_item(type), binary_item(dimensions), binary_item(count)},
                     reference_item(made, kArrayPool));
         array(make, OLE_CODE_CLASS);
         Invoke get("GET-DATA", {binary_item(index)}, binary_item(answer), made.header);
         array(get);
       },
       "QTR0932I-U THE PARAMETERS DO NOT FIT THE METHOD. CLASS=*COM-ARRAY/*OLE-ARRAY METHOD=GET-DATA USING "
       "PARAMETER=1"},
      {934, [&] {
         // Two dimensions are announced but only one count follows.
         int32_t type = 3, dimensions = 2, count = 2;
         Invoke make("NEW", {binary_item(type), binary_item(dimensions), binary_item(count)},
                     reference_item(made, kArrayPool));
         array(make, OLE_CODE_CLASS);
       },
       "QTR0934I-U THE NUMBER OF INDEXES OR THE DIMENSION NUMBER DOES NOT MATCH THE DIMENSIONS OF THE ARRAY. "
       "CLASS=*COM-ARRAY/*OLE-ARRAY METHOD=NEW"},
      {931, [&] {
         // The one count is passed for all three dimensions, which makes 65536 x 65536 x 65536
         // elements.
         int32_t type = 3, dimensions = 3, count = 65536;
         Invoke huge("NEW",
                     {binary_item(type), binary_item(dimensions), binary_item(count), binary_item(count),
                      binary_item(count)},
                     reference_item(made, kArrayPool));
         array(huge, OLE_CODE_CLASS);
       },
       "QTR0931I-U THE REQUEST CANNOT BE SERVED: NO STORAGE OR NO RUN UNIT IS LEFT FOR IT. *COM-ARRAY/*OLE-ARRAY "
       "NEW"},
      {936, [&] {
         // The fault makes the entry into the COM apartment fail. Both fields are cleared so that
         // the entry is attempted again in this child, although the object was created before. The
         // object is not an array, but the run ends before that matters.
         testing_support::ScopedEnv fault("COBPLAT_FAULT", "com_apartment_entry");
         pcb_->single_thread = 0;
         rcb_->ole_flags = 0;
         Invoke get("GET-TYPE", {}, binary_item(answer), object.header);
         array(get);
       },
       "QTR0936I-U COM CANNOT BE USED BY SEVERAL THREADS"},
  };
  for (Case& c : cases) {
    std::string boxes = in_child(c.number, c.body);
    // The expected text may stand anywhere in the file, so anything else written to the boxes does
    // not disturb the check.
    EXPECT_NE(boxes.find(c.text), std::string::npos) << boxes;
  }
  release(object);
}

}  // namespace
}  // namespace automation_testing
