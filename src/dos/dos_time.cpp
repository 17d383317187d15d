/*
 * Converts between packed DOS stamps and their fields by shifts and masks; PackHostTime brings a
 * host time into range and uses the same packer.
 */
#include "dos/dos_time.h"

#include <algorithm>
#include <ctime>

namespace dos {

void UnpackTime(int32_t packed, DateTime& dt) {
  // Unsigned, so that years from 2044 on, which set the top bit, shift down without sign bits.
  auto p = uint32_t(packed);
  dt.Year = uint16_t(1980 + (p >> 25));
  dt.Month = uint16_t((p >> 21) & 15);
  dt.Day = uint16_t((p >> 16) & 31);
  dt.Hour = uint16_t((p >> 11) & 31);
  dt.Min = uint16_t((p >> 5) & 63);
  dt.Sec = uint16_t((p & 31) * 2);
}

void PackTime(const DateTime& dt, int32_t& packed) {
  // 2024-03-04 gives 44 << 9 | 3 << 5 | 4 = 0x5864.
  uint32_t date = (uint32_t(dt.Year - 1980) & 127) << 9 | (dt.Month & 15u) << 5 | (dt.Day & 31u);
  uint32_t time = (dt.Hour & 31u) << 11 | (dt.Min & 63u) << 5 | ((dt.Sec / 2u) & 31u);
  packed = int32_t(date << 16 | time);
}

int32_t PackHostTime(time_t t) {
  struct tm tm {};
  // A time localtime_r cannot convert becomes midnight on 1 January 1980.
  if (!localtime_r(&t, &tm)) tm = {0, 0, 0, 1, 0, 80, 0, 0, 0, 0, nullptr};
  DateTime dt{uint16_t(std::clamp(tm.tm_year + 1900, 1980, 2107)),
              uint16_t(tm.tm_mon + 1),
              uint16_t(tm.tm_mday),
              uint16_t(tm.tm_hour),
              uint16_t(tm.tm_min),
              uint16_t(std::min(tm.tm_sec, 59))};
  int32_t packed;
  PackTime(dt, packed);
  return packed;
}

}  // namespace dos
