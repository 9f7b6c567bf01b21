#pragma once
// The command-line encoders and reference decoders the photo-format tests compare with
// (heif-enc and heif-convert, cwebp and dwebp, ImageMagick's convert), run with argument lists,
// and the comparison of their pictures with ours.

#include "imaging/imagefile.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>

// Runs `program` with `arguments` and waits for it (up to a minute). True when it exits with 0;
// otherwise `errors` (when given) receives what it wrote to its standard error.
bool RunTool(const QString &program, const QStringList &arguments, QString *errors = nullptr);

// Writes `source` as `name`.png in `folder`, then runs `program` to make `name` of it: in
// `arguments`, "%in" stands for the PNG and "%out" for the file made. Answers the file's path;
// empty when something failed (the tool's errors are printed).
QString MakeThroughPng(const QString &folder, const QImage &source, const QString &name, const QString &program,
                       const QStringList &arguments);

// Runs a reference decoder (`program` with `arguments`) that writes the picture file `out`,
// and reads that file; a null picture when something failed (the tool's errors are printed).
QImage DecodedByTool(const QString &program, const QStringList &arguments, const QString &out);

// How a picture we decoded differs from the `source` its file was made of in size, declared
// size, alpha, and from the file's declared `depth`; empty when it does not.
QString ShapeMismatch(const DecodedImage &decoded, const QImage &source, int depth);

// A file decoded by its format's reference tool and by us.
struct ReferenceDecode {
  QImage expected;                     // the tool's picture
  std::optional<DecodedImage> decoded; // ours
  QString problem;                     // why the two cannot be compared; empty when they can
};
// Decodes `path` with the reference tool (`program` with `arguments`, in which "%in" stands for
// the file and "%out" for the picture the tool writes) and as the program does, and checks ours
// against the `source` the file was made of: its shape (ShapeMismatch) and upright.
ReferenceDecode DecodeBesideTool(const QString &path, const QImage &source, int depth, const QString &program,
                                 const QStringList &arguments);

// The damages every format's test makes of a good file: "empty", "header" (only the first
// `headerBytes` kept), "half" (cut in half), "tail" (the last `tailBytes` missing) and "other"
// (bytes of no image format). Any other name leaves the data as it is.
QByteArray Damaged(const QByteArray &data, const QString &damage, qsizetype headerBytes, qsizetype tailBytes);
// Adds a row for each of those damages to a table with a QString column "damage".
void AddDamageRows();

// The file's bytes; empty when it cannot be read.
QByteArray ReadBytes(const QString &path);
bool WriteBytes(const QString &path, const QByteArray &bytes);

// The largest difference of one channel (alpha included) between two pictures, both compared
// as unpremultiplied ARGB; -1 when their sizes differ.
int MaxChannelDifference(const QImage &a, const QImage &b);

// A picture with smooth gradients and sharp edges, so that a lossy coder has work to do and a
// shifted or turned row shows; with `alpha`, its alpha falls from left to right.
QImage TestPhoto(int width, int height, bool alpha = false);

// The colour of a HEIC file written with nclx colour: its primaries and transfer (ITU-T H.273).
struct HeicNclx {
  int primaries = 0;
  int transfer = 0;
};
// Writes `source` as a HEIC file through libheif in this program: no encoder program is started
// (the thread checker does not follow a fork), and nclx colour can be written, which heif-enc
// leaves out of its files (libheif's work-around for macOS). Answers whether it was written.
bool EncodeHeicInProcess(const QImage &source, const QString &path, std::optional<HeicNclx> nclx = std::nullopt);
