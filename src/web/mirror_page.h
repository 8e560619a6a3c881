// GET /: the page that draws the monitor's screen and follows it live.
#pragma once

#include <string_view>

namespace tw {

// The whole page (HTML, style and script in one, nothing loaded from
// elsewhere). It takes the token from its own address and reads the
// screen's rows from /events.
std::string_view MirrorPage();

}  // namespace tw
