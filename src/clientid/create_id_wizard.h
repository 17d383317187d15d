/*
 * Declares the Create ID entry point, whose signature fits a menu procedure.
 */
#pragma once
void CreateIdWizard();
