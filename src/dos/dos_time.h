// Packed DOS date and time: date in the high word (bits 15-9 year-1980, 8-5 month, 4-0 day),
// time in the low word (bits 15-11 hour, 10-5 minute, 4-0 seconds/2).
#pragma once

#include <cstdint>
#include <ctime>

namespace dos {

struct DateTime {
  uint16_t Year = 0, Month = 0, Day = 0, Hour = 0, Min = 0, Sec = 0;
};

void UnpackTime(int32_t packed, DateTime& dt);  // Sec comes back even
void PackTime(const DateTime& dt, int32_t& packed);

// A host time stamp in local time, packed; years before 1980 show as 1980, after 2107 as 2107.
int32_t PackHostTime(time_t t);

}  // namespace dos
