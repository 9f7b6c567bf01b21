#pragma once
// Every control of the program's windows as assistive technology and the keyboard need it: a
// name a screen reader can read (its caption, else its hint, else the label that names it), and
// a place in the Tab chain, so that a user without a mouse reaches each one.

class QObject;
class QWidget;

// Names the unnamed controls of `window` (the window and its children) and lets the keyboard
// reach the controls that only a click reached. Controls already named keep their names.
void PrepareControlsForKeyboardAndReaders(QWidget *window);

// Prepares each window of the application when it is shown, dialogs included. Once, after the
// application object is made.
void PrepareWindowsForKeyboardAndReaders(QObject *application);
