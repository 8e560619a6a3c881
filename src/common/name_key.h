// The host's 16-bit name key of users.idx, shared by the host substitute
// and the monitor's user lookup so that both fold names the same way.
#pragma once

#include <cstdint>
#include <string>

namespace tw {

// The host's folding of one name character (lower case to upper case,
// accented letters to their base letters, 255 to a blank).
uint8_t HostFoldChar(uint8_t c);
// The five-bit code of a folded character inside the key.
uint8_t HostKeyCode(uint8_t folded);
// The key of a name: first character, then the first two characters of the
// second word, each as a five-bit code (0 beyond the end of the name).
uint16_t HostNameKey(const std::string& name);

}  // namespace tw
