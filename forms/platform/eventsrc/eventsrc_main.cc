// eventsrc: switches the event-log output of the print log on or off. It
// takes no arguments; the exit code is 1 when the settings store refused
// the change, else 0.
#include "forms/platform/eventsrc/eventsrc_app.h"

int main() {
  eventsrc::CEventsrcApp app;
  app.InitInstance();
  return app.failed() ? 1 : 0;
}
