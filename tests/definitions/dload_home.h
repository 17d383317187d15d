#pragma once
// Home D:\ on a temp tree with DLOADS; the one download definition and the catalogue start
// empty and are emptied after.
#include "definitions/catalogue.h"
#include "definitions/dload_file.h"
#include "definitions/home_dir.h"
#include "dos/temp_tree.h"

class DloadHome : public TempTree {
 protected:
  void SetUp() override {
    TempTree::SetUp();
    ResetDownloadDefinition();
    EmptyCatalogue();
    SetHomeDir("D:\\");
    MakeDir("DLOADS");
  }
  void TearDown() override {
    EmptyCatalogue();
    ResetDownloadDefinition();
    HomeDir = dos::DosPath();
    TempTree::TearDown();
  }
};
