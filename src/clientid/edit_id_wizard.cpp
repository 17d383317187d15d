#include "clientid/edit_id_wizard.h"

void EditIdWizard() {}
