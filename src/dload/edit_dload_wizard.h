#pragma once
// Edit existing DLOAD: reads a DLOAD file back and runs Create DLOAD's steps with its answers
// filled in.
void EditDloadWizard();
