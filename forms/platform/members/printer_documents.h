// The documents of printer device contexts: which printer each context was
// made for, and the job a started document goes to (a file the caller
// names, or the printer's print job), with the caller's abort procedure.
#pragma once

#include <cstdint>
#include <string>

#include "forms/platform/members/drawing_records.h"
#include "platform/gdi/device_context.h"
#include "platform/print/print_job.h"

namespace printplatform {

using AbortProc = int32_t (*)(void* dc, int32_t error);

// A printer's context and the settings of the print jobs it starts.
void remember_printer(platform::gdi::DeviceContext* dc, const std::string& printer,
                      const platform::print::JobOptions& options);
// The printer a context was made for; empty for other contexts.
std::string printer_of(const platform::gdi::DeviceContext& dc);
// The job settings of the context's next print job. A started document
// whose job asks for other copies, sides or paper source (settings of a
// whole job) ends its print job with the pages ended so far and goes on
// in a new one: 0, or -1 with the call error set.
int32_t reset_job_options(platform::gdi::DeviceContext& dc, const platform::print::JobOptions& options);
// Drops what is known of a context being deleted (an unfinished job is
// abandoned).
void forget_context(platform::gdi::DeviceContext* dc);

// The job number (above 0), or 0 with the call error set.
int32_t start_document(platform::gdi::DeviceContext& dc, const DocInfoA& info);
// Ends the page of a started document; the abort procedure, if any, is
// asked whether to go on. Above 0, or 0 with the call error set.
int32_t end_document_page(platform::gdi::DeviceContext& dc);
int32_t end_document(platform::gdi::DeviceContext& dc);
// Drops the document's job: above 0, or -1 with the call error set when no
// document was started.
int32_t abort_document(platform::gdi::DeviceContext& dc);
bool set_abort_procedure(platform::gdi::DeviceContext& dc, AbortProc procedure);
// Bytes for the printer itself in the started document's job: 0 or an errno.
int pass_through(platform::gdi::DeviceContext& dc, std::string_view bytes);

}  // namespace printplatform
