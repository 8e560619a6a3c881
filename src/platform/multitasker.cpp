#include "platform/multitasker.h"

#include <sys/vfs.h>

#include <cstdint>

namespace tw {

bool DetectNetwork(const std::string& dir) {
  struct statfs fs {};
  if (::statfs(dir.c_str(), &fs) != 0) return false;
  switch (static_cast<uint32_t>(fs.f_type)) {
    case 0x6969u:      // NFS
    case 0x517Bu:      // SMB
    case 0xFF534D42u:  // CIFS
    case 0xFE534D42u:  // SMB2
    case 0x01021997u:  // 9P
    case 0x5346414Fu:  // AFS
    case 0x6B414653u:  // kAFS
    case 0x73757245u:  // CODA
    case 0x564Cu:      // NCP
    // FUSE says nothing of where the data lives, but a shared BBS drive
    // under FUSE is nearly always sshfs or a similar network mount.
    case 0x65735546u: return true;
    default: return false;
  }
}

}  // namespace tw
