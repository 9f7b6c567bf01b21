#pragma once
// What the program sets up before its first window: its names, Qt's French texts for the
// standard dialogs, and the window font.

class QTranslator;

// Runs once the application object exists; `translator` must live as long as it.
void SetUpApplication(QTranslator &translator);
