// zemctl's `dload` commands over DLOADS below HomeDir. Each prints to standard output and gives
// the exit status (sysexits.h); a refusal throws CtlFailure, a failed file operation
// dos::RunError.
#pragma once

#include <string>
#include <vector>

#include "ctl/write_report.h"

int DloadList(bool longForm, bool json);
int DloadShow(const std::string& name, bool json);
// Reads the directory of each DLOAD named (every DLOAD with `all`) again and rewrites its
// file as Edit existing DLOAD saves it when every answer is kept. Goes on past a DLOAD it
// cannot refresh, naming it; the status of the first.
int DloadRefresh(const std::vector<std::string>& names, bool all, const WriteOptions& w);
