// Text fields turned by their form items printed through printapi to a
// PDF: each field's characters run along its turn.
#include "forms/engine/form_model/tests/turned_fields.h"
#include "forms/engine/records/print_tests/print_job_fixture.h"

namespace {

using print_testing::PrintJob;

TEST_F(PrintJob, TurnedFieldsRunAlongTheirTurn) {
  ASSERT_GE(form_model_testing::turned_fields_form().write(dir_.file("forms/TURNED.pmd")), 0);
  const intptr_t job = ZelpOpen(&open_, &ctl_, info("turned.pdf").c_str(), nullptr);
  ASSERT_NE(job, -1) << status();
  for (const form_model_testing::TurnedField& t : form_model_testing::kTurnedFields) {
    const std::string group = "SIDE" + std::to_string(t.turns);
    ASSERT_EQ(write(job, "  ", group.c_str(), "    ", t.text, "TURNED"), 0) << status();
  }
  ASSERT_EQ(ZelpClose(job, &ctl_), 0) << status();
  form_model_testing::expect_turned_fields(words("turned.pdf"));
}

}  // namespace
