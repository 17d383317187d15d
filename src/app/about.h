#pragma once
// The start message and the About box.
void ShowStartMessage();
void ShowAbout();
