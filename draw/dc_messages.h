// Messages that name a device context in wParam. The platform sends them with a real one; another
// program can post or send any value there, and a drawing call given a value that is no device
// context can crash inside the graphics library (Wine's gdi32 reads some values as a metafile DC).
#pragma once

#include <windows.h>

namespace solitario {

// Whether `message` names a device context in wParam and that value is none.
bool NamesNoDeviceContext(UINT message, WPARAM wParam);

}  // namespace solitario
