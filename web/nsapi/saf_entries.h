// The server-application-function entries of the NSAPI library: a
// function's parameters from the server's configuration, and the base name
// of the requested object. They take a WBSUB_SAF_AREA, need no WBSUB_INIT,
// and trace and report through a temporary area of their own.
#pragma once

#include "web/websub.h"

// The parameter WBSUB_SAF_AREA names (the letters: the kinds of the name
// and the value) into its value field: 0 (4008, 21102, 21104 left in the
// result), or -1 with 21000, 21100, 20006, 9520, 1501 or a conversion code.
WBSUB_API int32_t WBSUB_SAF_GET_PARM(WBSUB_SAF_AREA* saf);
WBSUB_API int32_t WBSUB_SAF_GET_PARM_XX(WBSUB_SAF_AREA* saf);
WBSUB_API int32_t WBSUB_SAF_GET_PARM_NX(WBSUB_SAF_AREA* saf);
WBSUB_API int32_t WBSUB_SAF_GET_PARM_XN(WBSUB_SAF_AREA* saf);
WBSUB_API int32_t WBSUB_SAF_GET_PARM_NN(WBSUB_SAF_AREA* saf);
// The base name of the request's URI, between its last "/" and the last
// "." after it ('/app/prog.cob' gives 'prog'; no "." gives none): 0, or -1
// with 21000, 21210, 21212 (cut to 1,024 bytes, still copied) or 20006.
WBSUB_API int32_t WBSUB_SAF_GET_BASENAME(WBSUB_SAF_AREA* saf);
