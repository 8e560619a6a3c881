// The monitor looks users up by the host's own name key.
#include "common/name_key.h"

#include "hostdata/users.h"

namespace tw {

uint16_t NameKey(const std::string& name) { return HostNameKey(name); }

}  // namespace tw
