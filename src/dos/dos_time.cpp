#include "dos/dos_time.h"

#include <algorithm>

namespace dos {

void UnpackTime(int32_t packed, DateTime& dt) {
  auto p = uint32_t(packed);
  dt.Year = uint16_t(1980 + (p >> 25));
  dt.Month = uint16_t((p >> 21) & 15);
  dt.Day = uint16_t((p >> 16) & 31);
  dt.Hour = uint16_t((p >> 11) & 31);
  dt.Min = uint16_t((p >> 5) & 63);
  dt.Sec = uint16_t((p & 31) * 2);
}

void PackTime(const DateTime& dt, int32_t& packed) {
  uint32_t date = (uint32_t(dt.Year - 1980) & 127) << 9 | (dt.Month & 15u) << 5 | (dt.Day & 31u);
  uint32_t time = (dt.Hour & 31u) << 11 | (dt.Min & 63u) << 5 | ((dt.Sec / 2u) & 31u);
  packed = int32_t(date << 16 | time);
}

namespace {

// localtime_r is costly next to a stat, and a directory's files mostly share a few stamps.
// Local time moves in step with UTC inside any half hour that starts on a half-hour
// boundary of local time (zones change offset only there), so one converted start serves
// the whole block.
struct LocalBlock {
  time_t start = 1;  // none yet: no block starts at an odd second
  struct tm tm {};
};

bool LocalTime(time_t t, struct tm& out) {
  static LocalBlock cache;
  if (t >= cache.start && t - cache.start < 1800) {
    out = cache.tm;
    int into = int(t - cache.start);
    out.tm_min += into / 60;
    out.tm_sec += into % 60;
    return true;
  }
  if (!localtime_r(&t, &out)) return false;
  int into = (out.tm_min % 30) * 60 + std::min(out.tm_sec, 59);
  cache.start = t - into;
  cache.tm = out;
  cache.tm.tm_min -= out.tm_min % 30;
  cache.tm.tm_sec = 0;
  return true;
}

}  // namespace

int32_t PackHostTime(time_t t) {
  struct tm tm {};
  if (!LocalTime(t, tm)) tm = {0, 0, 0, 1, 0, 80, 0, 0, 0, 0, nullptr};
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
