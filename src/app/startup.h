#pragma once
// What the program sets up before its first window: its names, its icon, its language (its own
// texts and Qt's for the standard dialogs), and the window font; and the files named on its
// command line.

#include "app/commandlinedrop.h"

class QTranslator;

// Runs once the application object exists; `translator` (Qt's own texts, in the program's
// language) must live as long as it. The program's own translation, when it speaks another
// language than French, belongs to the application object.
void SetUpApplication(QTranslator &translator);
