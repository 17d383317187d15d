#include "app/about.h"

void ShowStartMessage() {}
void ShowAbout() {}
