/*
 * Opens an X connection of its own in each call and closes it before returning, so nothing is
 * shared with Qt's connection. When the display cannot be opened, the answers are an empty title
 * and false.
 */
#include "x11windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

Display *Open(const QByteArray &display) { return XOpenDisplay(display.isEmpty() ? nullptr : display.constData()); }

} // namespace

QString NetWmName(unsigned long window, const QByteArray &displayName) {
  Display *display = Open(displayName);
  if (!display)
    return QString();
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char *data = nullptr;
  QString name;
  // The length is in 32-bit units, so up to 4096 bytes are read. The call also succeeds when the
  // property is absent, hence the test of data.
  if (XGetWindowProperty(display, Window(window), XInternAtom(display, "_NET_WM_NAME", False), 0, 1024, False,
                         XInternAtom(display, "UTF8_STRING", False), &type, &format, &count, &after,
                         &data) == Success &&
      data) {
    name = QString::fromUtf8(reinterpret_cast<const char *>(data), int(count));
    XFree(data);
  }
  XCloseDisplay(display);
  return name;
}

bool AskToClose(unsigned long window, const QByteArray &displayName) {
  Display *display = Open(displayName);
  if (!display)
    return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = Window(window);
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  const Status sent = XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
  // Waits until the server has processed the request before the connection closes. The status only
  // tells that the event was sent, not that the window closed.
  XSync(display, False);
  XCloseDisplay(display);
  return sent != 0;
}
