#pragma once
// What the batch writers check before a value goes into a batch line.

#include "ShortString.h"

// A control character (a line break above all) would begin a batch line of its own.
bool HasControlCharacter(const ShortString& text);
