/*
 * Fills a list of print destinations, either from the file named by the PRINTERS setting or from
 * CUPS, and looks printers up in it. That same setting also decides how a destination is reached:
 * directly at its device when present, through the default CUPS server otherwise.
 */
#include "platform/print/destinations.h"

#include <strings.h>

#include <fstream>
#include <string>

#include "platform/os/settings/settings.h"

namespace platform::print {
namespace {

// How long a printer may take to answer.
constexpr int kConnectTimeoutMs = 5000;

// Views need not end in a zero byte, so sizes are compared first and then bound the comparison.
bool equal_either_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// The lpoptions-style file of COBPLAT_PRINTERS.
void read_fixture(const std::string& path, Destinations& out) {
  std::ifstream file(path);
  std::string line;
  while (std::getline(file, line)) {
    bool is_default = line.rfind("Default ", 0) == 0;
    if (!is_default && line.rfind("Dest ", 0) != 0) continue;
    // "Default office media=a4" splits into the name "office" and the options "media=a4". A second
    // space after the keyword gives an empty name, and the line is skipped.
    std::string rest = line.substr(line.find(' ') + 1);
    size_t end = rest.find(' ');
    std::string name = rest.substr(0, end);
    std::string options = end == std::string::npos ? "" : rest.substr(end + 1);
    if (name.empty()) continue;
    out.count = cupsAddDest(name.c_str(), nullptr, out.count, &out.dests);
    // Adding may move the array, so the entry is looked up afresh. A name listed twice keeps one
    // entry, and its options are merged.
    cups_dest_t* dest = cupsGetDest(name.c_str(), nullptr, out.count, out.dests);
    dest->num_options = cupsParseOptions(options.c_str(), dest->num_options, &dest->options);
    if (is_default) dest->is_default = 1;
  }
}

}  // namespace

void load(Destinations& out) {
  if (auto fixture = os::setting("PRINTERS")) return read_fixture(*fixture, out);
  out.count = cupsGetDests2(CUPS_HTTP_DEFAULT, &out.dests);
}

// The result points into the list and is valid only while that list is unchanged.
const cups_dest_t* find(const Destinations& all, std::string_view name) {
  for (int i = 0; i < all.count; ++i) {
    if (equal_either_case(all.dests[i].name, name)) return &all.dests[i];
  }
  return nullptr;
}

bool local_printer(std::string_view name) {
  if (!os::setting("PRINTERS")) return false;
  Destinations all;
  load(all);
  const cups_dest_t* dest = find(all, name);
  if (dest == nullptr) return false;
  const char* local = cupsGetOption("local-printer", dest->num_options, dest->options);
  return local != nullptr && strcasecmp(local, "yes") == 0;
}

http_t* connect_destination(cups_dest_t* dest, bool* direct) {
  *direct = os::setting("PRINTERS").has_value();
  // CUPS_HTTP_DEFAULT is a null pointer, as is a failed connection below, so the caller needs
  // `direct` to tell them apart.
  if (!*direct) return CUPS_HTTP_DEFAULT;
  return cupsConnectDest(dest, CUPS_DEST_FLAGS_DEVICE, kConnectTimeoutMs, nullptr, nullptr, 0, nullptr, nullptr);
}

}  // namespace platform::print
