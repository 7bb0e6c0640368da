// The CUPS destinations the printers come from (the scheduler's, or those of
// the COBPLAT_PRINTERS file), and the connection a request to one of them
// uses. Internal to platform_print.
#pragma once

#include <cups/cups.h>

#include <string_view>

namespace platform::print {

// The destinations, owned; freed with cupsFreeDests.
struct Destinations {
  int count = 0;
  cups_dest_t* dests = nullptr;
  Destinations() = default;
  Destinations(const Destinations&) = delete;
  Destinations& operator=(const Destinations&) = delete;
  ~Destinations() { cupsFreeDests(count, dests); }
};

void load(Destinations& out);
// The destination of that name, the letters compared in either case.
const cups_dest_t* find(const Destinations& all, std::string_view name);
// A destination of the COBPLAT_PRINTERS file is asked at its own URI
// (`*direct` set; null when it does not answer; the caller closes it); a
// queue of the scheduler through the scheduler (CUPS_HTTP_DEFAULT).
http_t* connect_destination(cups_dest_t* dest, bool* direct);

}  // namespace platform::print
