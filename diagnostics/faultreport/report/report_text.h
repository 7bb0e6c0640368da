// The report's text: everything that enters the report goes through these
// appends into the run's report area, so the whole file is UTF-8 (wide
// texts and messages are converted; byte texts must be UTF-8 already).
// Failures end the run through the fatal path.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace faultreport {

// Reserves the area ("ReserveSize" bytes, 0 or missing 10 MiB) and appends
// the byte-order mark and the title line (message 0x40001000).
void open_report();

// printf rules; 1 on success, 0 on failure (the error kept in the state).
int append_report_text(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A wide format (support/wide_format.h); a text that does not convert
// appends message 0x40000116 instead. 1 on success, 0 on failure.
int append_report_wide(const char16_t* format, ...);
// Appends message `id` in the run's language.
void append_report_message(uint32_t id, std::span<const std::u16string> inserts);
void append_report_message(uint32_t id, std::initializer_list<std::u16string> inserts = {});
// The message `id` in the run's language, not appended.
std::u16string load_report_message(uint32_t id, std::span<const std::u16string> inserts);

// The collected text.
std::string_view take_report();

// Releases the area; the area is forgotten either way.
void close_report();

}  // namespace faultreport
