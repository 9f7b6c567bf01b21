#pragma once
// The application object with the program's default error handler: an error that a command
// or an event handler does not catch (an image too large to turn, a file that cannot be
// written) is shown to the user in a message box, in French, and the program goes on; the
// rest of that handler is skipped.

#include <QApplication>

#include <exception>

class TApplication : public QApplication {
public:
  TApplication(int &argc, char **argv);

  // The text shown for an error, in French.
  static QString ErrorMessage(const std::exception_ptr &error);

  bool notify(QObject *receiver, QEvent *event) override;
};
