#pragma once
// The command-line encoders and reference decoders the photo-format tests compare with
// (heif-enc and heif-convert, cwebp and dwebp, ImageMagick's convert), run with argument lists,
// and the comparison of their pictures with ours.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

// Runs `program` with `arguments` and waits for it (up to a minute). True when it exits with 0;
// otherwise `errors` (when given) receives what it wrote to its standard error.
bool RunTool(const QString &program, const QStringList &arguments, QString *errors = nullptr);

// The file's bytes; empty when it cannot be read.
QByteArray ReadBytes(const QString &path);
bool WriteBytes(const QString &path, const QByteArray &bytes);

// The largest difference of one channel (alpha included) between two pictures, both compared
// as unpremultiplied ARGB; -1 when their sizes differ.
int MaxChannelDifference(const QImage &a, const QImage &b);

// A picture with smooth gradients and sharp edges, so that a lossy coder has work to do and a
// shifted or turned row shows; with `alpha`, its alpha falls from left to right.
QImage TestPhoto(int width, int height, bool alpha = false);
