// The CGI header of the response, written once per request by whichever
// output program comes first.
#pragma once

#include "web/oldcgi/oldcgi.h"

namespace oldcgi {

// "Content-type: " and CGI-CONTENT-TYPE without its trailing spaces, CR LF,
// and the writer's CR LF that ends the header block.
void write_header(const WBSUB_CGI_WORK_AREA* work);
// The header, then CGI-HEADER-SENT is "1". Nothing when the type is all
// X"00" or the header was sent.
void send_header_once(WBSUB_CGI_WORK_AREA* work);

}  // namespace oldcgi
