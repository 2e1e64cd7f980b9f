#pragma once
// The program's own messages: a text in a box with an OK button.

#include "ShortString.h"

// Shows the text over the active window, titled with the main window's caption, and returns
// when the user has closed the box.
void ShowMessage(const ShortString& text);
