/*
 * Turns an exception that escapes an event handler into a message for the user, so that the event
 * loop carries on. notify wraps the delivery of events, ErrorMessage words the text, and a message
 * box shows it.
 */
#include "app/application.h"
#include "widgets/plainmessagebox.h"

#include <QMessageBox>

#include <new>
#include <stdexcept>

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv) {}

QString TApplication::ErrorMessage(const std::exception_ptr &error) {
  const QString abandoned = QCoreApplication::translate("TApplication", "L'opération en cours a été abandonnée.");
  try {
    std::rethrow_exception(error);
  } catch (const std::bad_alloc &) {
    // bad_alloc derives from std::exception, so it must be caught first to get its own text.
    return QCoreApplication::translate("TApplication", "Mémoire insuffisante pour terminer l'opération.\n") + abandoned;
  } catch (const std::exception &e) {
    return QCoreApplication::translate("TApplication", "Une erreur est survenue :\n%1\n")
               .arg(QString::fromUtf8(e.what())) +
           abandoned;
  } catch (...) {
    return QCoreApplication::translate("TApplication", "Une erreur inattendue est survenue.\n") + abandoned;
  }
}

bool TApplication::notify(QObject *receiver, QEvent *event) {
  QString text;
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    text = ErrorMessage(std::current_exception());
  }
  // Shown once the error is left behind: the message box runs its own event loop.
  PlainMessageBox(activeWindow(), QMessageBox::Critical, applicationName(), text);
  // Reports the event as not handled, since its delivery was cut short.
  return false;
}
