#include "hostdata/views.h"

#include "core/monitor.h"

namespace tw {

// Placeholders until the views land.
void ShowToSysOpMessages(Monitor&) {}
void ShowUploads(Monitor&, const std::string&) {}
void ShowNodeLog(Monitor&, int, int) {}

}  // namespace tw
