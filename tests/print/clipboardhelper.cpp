// A small program that plays "another program" in the clipboard tests.
// Usage: clipboardhelper --own W H   puts a W by H picture (blue, with a red top left pixel) on
//                                    the clipboard, prints "ready" and keeps it there until killed.
//        clipboardhelper --read      prints "image W H" and the top left pixel as "#rrggbb" for
//                                    the picture another program holds on the clipboard, or "none".
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>

#include <cstdio>

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.value(1) == QLatin1String("--own") && args.size() == 4) {
    QImage picture(args[2].toInt(), args[3].toInt(), QImage::Format_RGB32);
    picture.fill(QColor(0, 0, 255));
    picture.setPixel(0, 0, qRgb(255, 0, 0));
    QApplication::clipboard()->setImage(picture);
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
  }
  if (args.value(1) == QLatin1String("--read")) {
    const QMimeData *data = QApplication::clipboard()->mimeData();
    const QImage picture = data && data->hasImage() ? qvariant_cast<QImage>(data->imageData()) : QImage();
    if (picture.isNull())
      std::printf("none\n");
    else
      std::printf("image %d %d %s\n", picture.width(), picture.height(),
                  qPrintable(QColor(picture.pixel(0, 0)).name()));
    return 0;
  }
  return 2;
}
