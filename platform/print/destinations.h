// The CUPS destinations the printers come from (the scheduler's, or those of
// the COBPLAT_PRINTERS file), and the connection a request to one of them
// uses. Internal to platform_print.
#pragma once

#include <cups/cups.h>

#include <cstdint>
#include <string_view>

#include "platform/os/errors/system_error.h"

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
// A destination of the COBPLAT_PRINTERS file with the option
// "local-printer=yes" is a printer of the test's own that answers for
// itself, with no device to ask (printers.h).
bool local_printer(std::string_view name);
// A destination of the COBPLAT_PRINTERS file is asked at its own URI
// (`*direct` set; null when it does not answer; the caller closes it); a
// queue of the scheduler through the scheduler (CUPS_HTTP_DEFAULT).
http_t* connect_destination(cups_dest_t* dest, bool* direct);

// Runs `ask(http, dest, direct)` on a connection to the destination of that
// name and closes it again: its result (0 or a system error code), or 1801
// when the name is not known and 1722 when the printer does not answer;
// a failure is also left as the last error.
template <typename Ask>
uint32_t with_connection(std::string_view name, Ask ask) {
  constexpr uint32_t kErrorInvalidPrinterName = 1801;
  constexpr uint32_t kErrorPrinterUnreachable = 1722;
  Destinations all;
  load(all);
  cups_dest_t* dest = const_cast<cups_dest_t*>(find(all, name));
  uint32_t error = kErrorInvalidPrinterName;
  if (dest != nullptr) {
    bool direct = false;
    http_t* http = connect_destination(dest, &direct);
    if (direct && http == nullptr) {
      error = kErrorPrinterUnreachable;
    } else {
      error = ask(http, dest, direct);
      if (direct) httpClose(http);
    }
  }
  if (error != 0) os::set_last_error(error);
  return error;
}

}  // namespace platform::print
