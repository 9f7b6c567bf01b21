#pragma once
// What the program sets up before its first window: its names, Qt's French texts for the
// standard dialogs, and the window font.

class QApplication;
class QTranslator;

// `translator` must live as long as the application.
void SetUpApplication(QApplication &app, QTranslator &translator);
