#pragma once
// The print page's controls and settings as a test finds them from outside: a control by its
// form name, which the page gives it as its object name; a setting by its name in the page's
// settings, as the preferences find it.

#include "print/imprimeframe.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QtGlobal>

template <class T>
T *Control(const QWidget &page, const char *name) {
  T *found = dynamic_cast<T *>(page.findChild<QObject *>(QString::fromLatin1(name)));
  if (!found)
    qFatal("the print page has no control %s of that type", name);
  return found;
}

template <class A>
A *Setting(TImprimeFrame &page, const char *name) {
  A *found = dynamic_cast<A *>(page.Settings().FindAction(QString::fromLatin1(name)));
  if (!found)
    qFatal("the print page has no setting %s of that type", name);
  return found;
}

// Pastes `image` as the user does: the bitmap onto the clipboard, then the paste command (Ctrl+V).
inline void PasteImage(TImprimeFrame &page, const QImage &image) {
  QGuiApplication::clipboard()->setImage(image);
  page.Command(QStringLiteral("naPasteFiles"))->trigger();
}
