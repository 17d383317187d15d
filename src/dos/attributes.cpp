/*
 * Refuses an entry whose filtering bits the mask lacks: attribute 18 under mask 16 leaves 2.
 */
#include "dos/attributes.h"

namespace dos {

bool MaskAdmits(uint8_t attr, uint8_t mask) {
  constexpr uint8_t kFiltering = Hidden | SysFile | VolumeID | Directory;
  return (attr & kFiltering & ~mask) == 0;
}

}  // namespace dos
