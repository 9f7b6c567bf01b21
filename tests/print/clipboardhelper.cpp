// A small program that plays "another program" in the clipboard tests.
// Usage: clipboardhelper --own W H   puts a W by H picture (blue, with a red top left pixel) on
//                                    the clipboard, prints "ready" and keeps it there until killed.
//        clipboardhelper --own-files PATH...  puts the files on the clipboard as a file manager's
//                                    copy does (text/uri-list, and GNOME's copied-files list),
//                                    prints "ready" and keeps them there until killed.
//        clipboardhelper --clear     empties the clipboard, whoever holds it.
//        clipboardhelper --read      prints "image W H" and the top left pixel as "#rrggbb" for
//                                    the picture another program holds on the clipboard, or "none".
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QUrl>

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
  if (args.value(1) == QLatin1String("--own-files") && args.size() > 2) {
    QList<QUrl> urls;
    QByteArray copied("copy");
    for (const QString &path : args.mid(2)) {
      urls.append(QUrl::fromLocalFile(path));
      copied += '\n' + urls.constLast().toEncoded();
    }
    auto *files = new QMimeData;
    files->setUrls(urls);
    files->setData(QStringLiteral("x-special/gnome-copied-files"), copied);
    QApplication::clipboard()->setMimeData(files);
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
  }
  if (args.value(1) == QLatin1String("--clear")) {
    QApplication::clipboard()->clear();
    return 0;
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
