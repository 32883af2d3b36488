// The main window's dialog template, built in memory: no resource script holds it.
#pragma once

#include <windows.h>

namespace solitario {

const DLGTEMPLATE* MainWindowTemplate();

}  // namespace solitario
