/*
 * Runs the dialogs that define a new DLOAD and offer to save it.
 */
#pragma once
void CreateDloadWizard();
