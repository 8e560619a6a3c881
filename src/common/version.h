// The version every program reports (--version, the monitor's banner); the
// build reads it from here for the package version too.
#pragma once

namespace tw {

inline constexpr char kVersion[] = "1.0";

}  // namespace tw
