#include "dload/create_dload_wizard.h"

void CreateDloadWizard() {}
