// Paper codes and the printer's papers. A printer lists its papers by PWG
// name with their margins; the codes are those of the well-known sizes, and
// a paper without one is known by 256 plus its place in the list.

#include "print/files/gdi/printer_setup/paper_codes.h"

#include <cstdio>
#include <cstring>

#include "platform/os/errors/system_error.h"
#include "platform/print/printers.h"

namespace printfiles {
namespace {

struct KnownPaper {
  int32_t code;
  std::string_view name;
};
constexpr KnownPaper kKnownPapers[] = {
    {1, "na_letter_8.5x11in"},     {3, "na_ledger_11x17in"},        {5, "na_legal_8.5x14in"},
    {7, "na_executive_7.25x10.5in"}, {8, "iso_a3_297x420mm"},       {9, "iso_a4_210x297mm"},
    {11, "iso_a5_148x210mm"},      {12, "jis_b4_257x364mm"},         {13, "jis_b5_182x257mm"},
    {20, "na_number-10_4.125x9.5in"}, {27, "iso_dl_110x220mm"},      {70, "iso_a6_105x148mm"},
};

constexpr uint32_t kErrorPrinterUnreachable = 1722;

const platform::print::Printer* printer_of(const GdiFileState* state) {
  return static_cast<const platform::print::Printer*>(state->printer_handle);
}

int32_t read_printer(const GdiFileState* state, platform::print::PrinterCapabilities& capabilities) {
  const platform::print::Printer* printer = printer_of(state);
  if (printer == nullptr) {
    platform::os::set_last_error(kErrorPrinterUnreachable);
    return -1;
  }
  return platform::print::read_capabilities(*printer, capabilities) == 0 ? 0 : -1;
}

int32_t code_at(const platform::print::MediaSize& media, size_t index) {
  int32_t code = paper_code_of(media.keyword);
  return code != 0 ? code : kFirstListedPaperCode + static_cast<int32_t>(index);
}

void set_paper(PrinterSettings& settings, const platform::print::MediaSize& media, bool with_margins) {
  std::snprintf(settings.media, sizeof settings.media, "%s", media.keyword.c_str());
  settings.width = media.width;
  settings.length = media.length;
  if (!with_margins) return;
  settings.left = media.left;
  settings.top = media.top;
  settings.right = media.right;
  settings.bottom = media.bottom;
}

}  // namespace

int32_t paper_code_of(std::string_view pwg_name) {
  for (const KnownPaper& paper : kKnownPapers) {
    if (paper.name == pwg_name) return paper.code;
  }
  return 0;
}

std::string_view paper_name_of(int32_t code) {
  for (const KnownPaper& paper : kKnownPapers) {
    if (paper.code == code) return paper.name;
  }
  return {};
}

int32_t list_printer_papers(GdiFileState* state, std::vector<PrinterPaper>& papers) {
  platform::print::PrinterCapabilities capabilities;
  if (read_printer(state, capabilities) != 0) return 99;
  if (capabilities.media.empty()) {
    platform::os::set_last_error(kErrorPrinterUnreachable);
    return 99;
  }
  papers.clear();
  for (size_t i = 0; i < capabilities.media.size(); ++i) {
    PrinterPaper paper{code_at(capabilities.media[i], i), {}};
    std::strncpy(paper.name, capabilities.media[i].name.c_str(), kPaperNameSize - 1);
    papers.push_back(paper);
  }
  return 0;
}

int32_t printer_duplex(GdiFileState* state) {
  platform::print::PrinterCapabilities capabilities;
  if (read_printer(state, capabilities) != 0) return 0;
  return capabilities.two_sided ? 1 : 0;
}

int32_t merge_printer_settings(GdiFileState* state) {
  PrinterSettings& work = *state->devmode_work;
  work = *state->devmode_saved;
  // The paper the printer's own settings name needs no look-up.
  if (work.paper_size == state->devmode_current->paper_size) return 0;
  platform::print::PrinterCapabilities capabilities;
  if (read_printer(state, capabilities) != 0) return 99;
  for (size_t i = 0; i < capabilities.media.size(); ++i) {
    if (code_at(capabilities.media[i], i) == work.paper_size) {
      set_paper(work, capabilities.media[i], true);
      return 0;
    }
  }
  // A paper the printer does not list: its standard size, with the margins
  // of the printer's own paper.
  platform::print::MediaSize standard;
  if (platform::print::standard_media_size(paper_name_of(work.paper_size), standard)) {
    set_paper(work, standard, false);
    return 0;
  }
  platform::os::set_last_error(87);
  return 99;
}

}  // namespace printfiles
