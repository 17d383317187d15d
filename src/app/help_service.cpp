#include "app/help_service.h"

void ServeHelp(TEvent& event) { (void)event; }
