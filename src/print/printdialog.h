#pragma once
// The printer's own dialog, shown before a job when the user asks for it. Qt's dialog on Linux
// puts the printer's default paper (A4 on most queues) in place of a custom paper whenever it
// is accepted, even when the user never opened its page settings, or opened them and changed
// nothing. ExecPrintDialog keeps the job's paper and orientation unless the user really
// changed the page settings, and keeps whatever else the user chose (printer, copies).

class QPrinter;
class QWidget;

// Shows the dialog on `printer`; false when the user cancels it.
bool ExecPrintDialog(QPrinter &printer, QWidget *parent);
