// The output of a previewed job: the page files its printer device writes
// and the page limit, switched by the session open from the preview mode
// ("ZELDPRE").
#pragma once

namespace formengine {

struct Zelct;
struct Ditbl;
struct PrinterSettings;

// At open, once the preview mode is known: mode 3 ("P") records each job
// as one page file in the printer information's "METAFILE" folder, modes
// 1 and 2 a file per page under the preview path and put the log table in
// preview trace mode (bit 29), keeping its level word as it was; every
// preview mode lifts the page limit to 99999 and clears bit 7 of the
// printer information's "PREVIEW" setting. Mode 0 changes nothing.
void switch_preview_output(Zelct* session);
// The page limit of a switched job once the device settings have set
// their own.
void keep_preview_page_limit(Zelct* session);
// The printer device's preview mode and start zoom (the session's), and the
// page file settings of a switched job, after it has read those of the
// printer information: mode 3 writes its page file where "METAFILE" names,
// else in the job's log folder; modes 1 and 2 the preview program's page
// files under the preview path.
void take_preview_output(const Zelct* session, PrinterSettings& settings);

}  // namespace formengine
