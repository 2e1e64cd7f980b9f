#pragma once
// What the batch writers check before a value goes into a batch line.

#include "ShortString.h"

// A control character (a line break above all) would begin a batch line of its own.
bool HasControlCharacter(const ShortString& text);

// Whether the program directory stands whole in a batch file's CD line and in the start argument
// "/K " + directory + batch file name (the longer of the two), and holds no control character.
bool ProgramDirFitsBatch(const ShortString& programDir, const ShortString& batchFileName);
