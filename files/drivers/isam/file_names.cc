// The file name an OPEN hands to the ISAM library: the loaded access
// methods' shared resolution, into the ACB extension's name buffer.

#include "files/drivers/isam/isam_access.h"
#include "files/drivers/methods/assign_names.h"

namespace isamdrivers {

static_assert(kNameCharacters == access_methods::kAssignNameCharacters);

int32_t resolve_file_name(PCB* pcb, RCB* rcb, VWA*, ACB* acb) {
  IsamAcbExtension* ext = acb->isam;
  return access_methods::resolve_assign_name(pcb, rcb, acb, {ext->name, &ext->name_text, &ext->name_source, &file_texts()});
}

int32_t assign_option_value(PCB* pcb, RCB* rcb, ACB* acb, std::string* value) {
  return access_methods::assign_option_value(pcb, rcb, acb, &file_texts(), value);
}

}  // namespace isamdrivers
