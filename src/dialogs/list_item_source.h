// A caller's source of list items: the text of item `index`; the empty text means there is
// no such item and ends the list.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

using ListItemSource = std::function<std::string(int16_t)>;
