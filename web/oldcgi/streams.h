// Lines on the standard streams: the response (standard output, through
// CGI_WRITE_STDOUT) and the trace (standard error). Each line ends in CR LF.
#pragma once

#include <cstdint>
#include <string_view>

namespace oldcgi {

// How long the request body may take to arrive in all.
inline constexpr int32_t kBodyReadMilliseconds = 60000;

// A line of the response; 0, or -1 when a write failed.
int32_t write_response_line(std::string_view line);
// A trace or dump line; failures are not reported.
void write_trace_line(std::string_view line);

}  // namespace oldcgi
