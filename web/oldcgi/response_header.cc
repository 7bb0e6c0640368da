/*
 * Writes the content type line; WBSUB_CGI_INIT calls write_header directly, before the internal
 * area exists, and sets the same flag afterwards.
 */
#include "web/oldcgi/response_header.h"

#include <string>

#include "web/oldcgi/cgi_fields.h"
#include "web/oldcgi/streams.h"

namespace oldcgi {

void write_header(const WBSUB_CGI_WORK_AREA* work) {
  std::string_view type = without_trailing_spaces(work->CGI_CONTENT_TYPE, sizeof work->CGI_CONTENT_TYPE);
  write_response_line("Content-type: " + std::string(type) + "\r\n");
}

void send_header_once(WBSUB_CGI_WORK_AREA* work) {
  WBSUB_CGI_INTERNAL_AREA* area = internal_of(work);
  // The type is tested first, so without one the area is not read.
  if (all_bytes(work->CGI_CONTENT_TYPE, '\0') || area->CGI_HEADER_SENT != '\0') return;
  write_header(work);
  area->CGI_HEADER_SENT = '1';
}

}  // namespace oldcgi
