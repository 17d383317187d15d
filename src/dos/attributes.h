// DOS file attribute bits and the rule that decides which entries a search mask returns.
#pragma once

#include <cstdint>

namespace dos {

constexpr uint8_t ReadOnly = 1;
constexpr uint8_t Hidden = 2;
constexpr uint8_t SysFile = 4;
constexpr uint8_t VolumeID = 8;
constexpr uint8_t Directory = 16;
constexpr uint8_t Archive = 32;
constexpr uint8_t AnyFile = 63;

// True when a search with `mask` returns an entry with attributes `attr`. Read-only and
// archive never filter; hidden, system, volume and directory entries need their bits in the
// mask. Plain files are always returned.
bool MaskAdmits(uint8_t attr, uint8_t mask);

}  // namespace dos
