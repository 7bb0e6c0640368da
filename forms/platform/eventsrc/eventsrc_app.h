// The event source switcher: registers the print log's event source "Zeld"
// in the settings store of the local machine, with the print log library of
// the installed product as its message file, or removes it. One action per
// start, chosen in the dialog.
#pragma once

namespace eventsrc {

class CEventsrcApp {
 public:
  // Does the whole work and answers false, so that the program ends. A
  // change of the settings store that failed is shown by `failed()`.
  bool InitInstance();
  bool failed() const { return failed_; }

 private:
  bool failed_ = false;
};

}  // namespace eventsrc
