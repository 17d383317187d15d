#include "clientid/create_id_wizard.h"

void CreateIdWizard() {}
