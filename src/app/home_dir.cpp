/*
 * Holds one shared directory path; an empty path stays empty.
 */
#include "app/home_dir.h"

std::string HomeDir;

void SetHomeDir(const std::string& dir) {
  HomeDir = dir;
  if (!HomeDir.empty() && HomeDir.back() != '\\') HomeDir += '\\';
}
