// The reference for the start-up benchmark: the least a Qt Widgets program does to open one
// window. Once the window has been painted it writes "shown" on the standard output and ends.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {
class TFirstPaint : public QWidget {
protected:
  void paintEvent(QPaintEvent *) override {
    if (m_painted)
      return;
    m_painted = true;
    QTimer::singleShot(0, [] {
      std::fputs("shown\n", stdout);
      std::fflush(stdout);
      QCoreApplication::exit(0);
    });
  }

private:
  bool m_painted = false;
};
} // namespace

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  TFirstPaint window;
  window.resize(800, 600);
  window.show();
  return QApplication::exec();
}
