#pragma once
// F1 anywhere: the help window over the application.
#include "platform/events.h"

// Serves a cmHelp event: shows the help window and clears the event, or leaves the event as it
// is while help is already shown or when the help file cannot be opened.
void ServeHelp(TEvent& event);
