#pragma once
// Home D:\ on a temp tree with USERIDS; the one ID record starts empty.
#include "definitions/home_dir.h"
#include "definitions/id_file.h"
#include "dos/temp_tree.h"

class IdHome : public TempTree {
 protected:
  void SetUp() override {
    TempTree::SetUp();
    ResetClientId();
    SetHomeDir("D:\\");
    MakeDir("USERIDS");
  }
  void TearDown() override {
    ResetClientId();
    HomeDir = dos::DosPath();
    TempTree::TearDown();
  }
};
