#pragma once
// What the program sets up before its first window: its names, its icon, Qt's French texts for
// the standard dialogs, and the window font; and the files named on its command line.

#include "app/commandlinedrop.h"

class QTranslator;

// Runs once the application object exists; `translator` must live as long as it.
void SetUpApplication(QTranslator &translator);
