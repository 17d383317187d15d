#pragma once
void EditIdWizard();
