#pragma once
// What a window manager does with the program's windows, done by the tests through Xlib.

#include <QByteArray>
#include <QString>

// The title the window manager reads: the window's _NET_WM_NAME, on the X server `display`
// (empty: $DISPLAY).
QString NetWmName(unsigned long window, const QByteArray &display = {});

// Asks `window` to close, as a window manager's close box does (WM_DELETE_WINDOW).
bool AskToClose(unsigned long window, const QByteArray &display = {});
