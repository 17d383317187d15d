// zemctl's `dload` commands over DLOADS below HomeDir, read only. Each prints to standard
// output and gives the exit status (sysexits.h); a refusal throws CtlFailure, a failed file
// operation dos::RunError.
#pragma once

#include <string>

int DloadList(bool longForm, bool json);
int DloadShow(const std::string& name, bool json);
