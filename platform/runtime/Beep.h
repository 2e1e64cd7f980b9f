#pragma once
// A tone of the given pitch and length: real where the machine has a sound device, silent
// where it has none. An observer sees every beep, sound device or not.

#include <functional>

void Beep(unsigned hertz, unsigned milliseconds);

using BeepObserver = std::function<void(unsigned hertz, unsigned milliseconds)>;
void SetBeepObserver(BeepObserver observer);
