// Temporary stand-ins for subsystems that are being written; each helper
// removes the stand-ins of the functions it implements.
#include "console/panel.h"
#include "core/monitor.h"
#include "hostdata/message_ring.h"
#include "hostdata/users.h"
#include "logmon/log_follow.h"
#include "nodeevents/intake.h"
#include "outbound/filedir.h"
#include "outbound/last_callers.h"
#include "outbound/queue_writer.h"
#include "outbound/startup_checks.h"
#include "script/events.h"
#include "stats/stats.h"
#include "stats/stats_display.h"

namespace tw {

// script
void RaiseEvent(Monitor&, const std::string&, const std::string&, const std::string&, int32_t, int32_t, int32_t) {}
void ScriptInputAnswered(Monitor&, const std::string&) {}

}  // namespace tw
