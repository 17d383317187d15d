// zemctl's `check`: the console's Check definitions over every ID and DLOAD file. Exit 0 when
// it found no problem, 1 when it did.
#pragma once

int CheckDefinitions(bool json);
