// Form set-up tests: print control records built from the samples with
// their fields patched in, handed to the form set-up of a file opened on a
// test printer ("Alpha" one-sided, "Beta" two-sided).
#pragma once

#include <string>
#include <vector>

#include "print/files/control/tests/control_record_samples.h"
#include "print/files/gdi/form_setup/form_setup.h"
#include "print/files/gdi/tests/gdi_write_fixture.h"

namespace gdi_testing {

using control_samples::Patch;

// Field offsets of an "I1" record.
inline constexpr uint32_t kFovl = 3, kCno = 10, kFcb = 13, kPfrmSize = 55, kSide = 64, kPost = 65, kPrta = 66,
                          kBind = 67, kWdth = 71, kOfst = 75, kDocInfo = 91;

inline std::string extended(const std::vector<Patch>& patches) {
  return control_samples::patched(control_samples::extended_record(), patches);
}
inline std::string basic(const std::vector<Patch>& patches) {
  return control_samples::patched(control_samples::basic_record(), patches);
}

class FormSetupTest : public GdiWriteTest {
 protected:
  // A file opened on the printer.
  bool open_on(PrintFile& file) { return open_on_alpha(file); }
  // The record through the form set-up, as the WRITE hands it over.
  int32_t form(PrintFile& file, const std::string& record) {
    return printfiles::set_up_form(&area_, file.block(), record);
  }
  // The same with the resolution the edge cases are given at.
  int32_t form_at_600(PrintFile& file, const std::string& record) {
    state(file)->dpi_y = 600;
    return form(file, record);
  }
  const printfiles::PrinterSettings& settings(PrintFile& file) { return *state(file)->devmode_work; }
};

}  // namespace gdi_testing
