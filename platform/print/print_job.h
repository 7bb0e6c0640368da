// A print job: the bytes of one document (PDF) as its pages end, kept in a
// spool file, and at its end either handed to the print system or left in
// the spool folder.
//
// Where jobs go is a setting: COBPLAT_PRINT_JOBS=CUPS sends each finished
// job to its printer through CUPS (cupsCreateDestJob, cupsStartDestDocument,
// cupsWriteRequestData, cupsFinishDestDocument); anything else keeps the
// finished job as a PDF file in the spool folder, COBPLAT_SPOOL_FOLDER
// (default $HOME/.local/share/cobrt/spool). The spool file is written as
// the document grows, so a full disk shows at the page that filled it (fault
// point print_spool_write, taking an errno: print_spool_write=28 for ENOSPC).
#pragma once

#include <cups/ipp.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/print/printers.h"

namespace platform::print {

struct Destinations;
class PrinterLink;

// The document format of a raw queue's jobs.
inline constexpr const char* kRawFormat = "application/vnd.cups-raw";

// What a job's end answers besides success and a system error.
inline constexpr int kJobCancelled = -1;  // the print system cancelled or refused the job

// What a job asks the printer for when it goes to the print system; a
// value left 0 or empty asks for nothing (the printer's default holds).
struct JobOptions {
  int32_t copies = 0;
  std::string media;                    // PWG name
  int32_t orientation = 0;              // 1 portrait, 2 landscape
  int32_t sides = 0;                    // 1 one-sided, 2 two-sided long edge, 3 short edge
  std::string source;                   // media-source keyword
  // The document goes as a raw job: the bytes passed through to the
  // printer, as a raw queue's jobs always do.
  bool raw = false;
};

class PrintJob {
 public:
  // Opens a spool file for the printer's next job; null with `*error` set
  // (an errno) when the folder or the file cannot be made.
  static std::unique_ptr<PrintJob> open(const Printer& printer, std::string_view title, int* error,
                                        JobOptions options = {});
  ~PrintJob();
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;

  // Makes the job at the print system now (Create-Job), before any page,
  // when jobs go there: 0, EHOSTUNREACH when the printer cannot be reached,
  // ENODEV when no destination has its name, or kJobCancelled when it
  // refuses the job. A busy printer is left to the first page end, as
  // without this call.
  int start();
  // Appends to the spool file: 0, or the errno of the failed write.
  int write(std::string_view bytes);
  // A page of the document ended (its bytes written). A job going to the
  // print system is made there at the first page end (Create-Job), so that
  // the print system knows it while the program prints, and is asked for its
  // state at every later one: 0, or kJobCancelled once it was cancelled or
  // aborted (or is gone). A printer out of reach or busy is left to finish(),
  // which then offers the whole job.
  int page_ended();
  // Ends the job: 0, an errno, or kJobCancelled when the print system
  // cancelled or refused it. A job sent to the print system leaves no
  // spool file behind; a kept one stays at path().
  int finish();
  // Drops an unfinished job and its spool file, and cancels the job the
  // print system holds for it.
  void abandon();
  // Bytes a program hands the printer itself (the pass-through escape). A
  // PDF job cannot carry them, so they are kept in order in a side file
  // beside the spool file (pass_through_path()), one record per call: the
  // page it was made on and the input's size (32-bit little-endian each),
  // then the input as given (its 16-bit count, then the bytes). It stays
  // when the job ends. A queue that takes raw jobs only
  // (application/vnd.cups-raw, not PDF) is sent these bytes, without the
  // counts, as the job instead of the document. 0 or an errno.
  int pass_through(uint32_t page, std::string_view input);
  std::string pass_through_path() const { return path_ + ".passthrough"; }

  const std::string& path() const { return path_; }
  // The print system's number of a job it took (0 when kept in the folder).
  int job_id() const { return job_id_; }

 private:
  PrintJob() = default;
  int send_to_print_system();
  // The job's printer reached: 0 or an errno.
  int reach_printer(PrinterLink& link);
  // One Print-Job request with the document's bytes from `fd` in `format`:
  // the printer's answer; `*result` an errno or kJobCancelled when it refused.
  ipp_status_t post_job(PrinterLink& link, int fd, const char* format, int* result);
  // Cancels the job made at a page end, if any, at the printer.
  void cancel_held_job();
  // Create-Job at the printer reached: the printer's answer; the job's
  // number is kept when it took the job.
  ipp_status_t create_job(PrinterLink& link);
  // The document of the job made at the first page end (Send-Document, the
  // last one): 0, an errno, or kJobCancelled.
  int send_document(PrinterLink& link, int fd, const char* format);
  // A raw queue's job: when the program passed printer commands through,
  // `*fd` (the spool file) is replaced by a file of those bytes alone. 0 or
  // an errno.
  int raw_job(int* fd);

  Printer printer_;
  std::string title_;
  JobOptions options_;
  std::string path_;
  int fd_ = -1;
  int job_id_ = 0;
  std::unique_ptr<Destinations> destinations_;  // loaded at the first request
};

// The folder kept jobs go to (created on first use): COBPLAT_SPOOL_FOLDER,
// else in the user's own folder (home_or_own_folder); empty when the user
// has none.
std::string spool_folder();
// Whether finished jobs go to the print system.
bool jobs_go_to_print_system();

}  // namespace platform::print
