// A small program that plays "another program" in the drag tests: it shows a window at the given
// place and, when the mouse is pressed in it and moved, drags the given files as text/uri-list.
// Usage: dragsourcehelper X Y PATH...   It prints "ready" once its window is on the screen
// (exposed), so that the mouse finds it there.
// As a drop target: dragsourcehelper --target X Y   prints "drop" and the local files dropped
// on its window, one per line, then "end".
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <QWindow>

#include <cstdio>

namespace {

class DragWindow : public QWidget {
public:
  explicit DragWindow(QList<QUrl> urls) : m_urls(std::move(urls)) {}

protected:
  void mousePressEvent(QMouseEvent *event) override { m_pressed = event->button() == Qt::LeftButton; }
  void mouseMoveEvent(QMouseEvent *event) override {
    if (!m_pressed || !(event->buttons() & Qt::LeftButton))
      return;
    m_pressed = false;
    auto *drag = new QDrag(this);
    auto *data = new QMimeData;
    data->setUrls(m_urls);
    drag->setMimeData(data);
    const Qt::DropAction done = drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
    std::printf("dropped %d\n", int(done));
    std::fflush(stdout);
  }

private:
  QList<QUrl> m_urls;
  bool m_pressed = false;
};

class DropWindow : public QWidget {
public:
  DropWindow() { setAcceptDrops(true); }

protected:
  void dragEnterEvent(QDragEnterEvent *event) override {
    if (event->mimeData()->hasUrls())
      event->acceptProposedAction();
  }
  void dragMoveEvent(QDragMoveEvent *event) override { event->acceptProposedAction(); }
  void dropEvent(QDropEvent *event) override {
    event->acceptProposedAction();
    std::printf("drop\n");
    for (const QUrl &url : event->mimeData()->urls())
      std::printf("%s\n", qPrintable(url.toLocalFile()));
    std::printf("end\n");
    std::fflush(stdout);
  }
};

// Prints "ready" once the window system shows `window`: asking to show it is not enough, the
// X server maps it a moment later.
void AnnounceWhenExposed(QWidget &window) {
  auto *poll = new QTimer(&window);
  QObject::connect(poll, &QTimer::timeout, &window, [&window, poll] {
    if (!window.windowHandle() || !window.windowHandle()->isExposed())
      return;
    poll->stop();
    std::printf("ready\n");
    std::fflush(stdout);
  });
  poll->start(10);
}

} // namespace

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() == 4 && args[1] == QLatin1String("--target")) {
    DropWindow target;
    target.setWindowFlag(Qt::FramelessWindowHint);
    target.setGeometry(args[2].toInt(), args[3].toInt(), 200, 200);
    target.show();
    AnnounceWhenExposed(target);
    return app.exec();
  }
  if (args.size() < 4)
    return 2;
  QList<QUrl> urls;
  for (qsizetype i = 3; i < args.size(); ++i)
    urls.append(QUrl::fromLocalFile(args[i]));
  DragWindow window(urls);
  window.setWindowFlag(Qt::FramelessWindowHint);
  window.setGeometry(args[1].toInt(), args[2].toInt(), 120, 120);
  window.show();
  AnnounceWhenExposed(window);
  return app.exec();
}
