/*
 * Finds the jobs a test has sent to CUPS and reads back what their PDF files hold. A test takes
 * the setup from the environment, notes the highest job number before printing, prints, then waits
 * for jobs with higher numbers; noting the number after printing would hide the new jobs. Each
 * job's attributes come from its control file in the spool folder, or from the scheduler when that
 * file gives none. The PDF reader asks pdfinfo for the title, page size and page count, then
 * follows the first page's drawing operators to find where each image lies and decodes its pixels.
 */
#include "printcups.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QTransform>
#include <QtEndian>

#include <cups/cups.h>
#include <zlib.h>

// An unset variable reads as an empty string. Both queues and the spool folder are required; the
// output folder may be empty in the answer.
std::optional<CupsSetup> CupsSetup::fromEnvironment() {
  CupsSetup c{qEnvironmentVariable("TOLVANE_CUPS_QUEUE"), qEnvironmentVariable("TOLVANE_CUPS_BORDERS_QUEUE"),
              qEnvironmentVariable("TOLVANE_CUPS_OUT"), qEnvironmentVariable("TOLVANE_CUPS_SPOOL")};
  if (c.queue.isEmpty() || c.bordersQueue.isEmpty() || c.spool.isEmpty())
    return std::nullopt;
  // QDir lists an unreadable folder as empty, so without this check the waiting for jobs would run
  // to its time limit and look like a print that never came.
  if (!QFileInfo(c.spool).isReadable())
    return std::nullopt;
  return c;
}

namespace {

// Sorting by name gives job order as long as the numbers are padded to the same width; WaitForJobs
// hands its jobs over in this order.
QStringList JobFiles(const CupsSetup &cups, const QString &pattern) {
  return QDir(cups.spool).entryList({pattern}, QDir::Files, QDir::Name);
}

// Attributes of a job's control file: an IPP message, the job's attributes one after another.
std::optional<SpooledJob> ReadControlFile(const QString &path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    return std::nullopt;
  const QByteArray d = f.readAll();
  if (d.size() < 9)
    return std::nullopt;
  SpooledJob job;
  bool named = false;
  // An IPP message starts with eight bytes: version, operation or status, and request number. The
  // first tag follows them.
  qsizetype i = 8;
  QByteArray name;
  while (i < d.size()) {
    const auto tag = static_cast<uchar>(d[i++]);
    if (tag == 0x03)
      break; // end of attributes
    if (tag < 0x10)
      continue; // a group delimiter
    if (i + 2 > d.size())
      return std::nullopt;
    const int nameLength = qFromBigEndian<quint16>(d.constData() + i);
    i += 2;
    // An empty name marks a further value of the attribute before it, so the previous name is
    // kept. When an attribute has several values, the last one read stays in the job.
    if (nameLength > 0)
      name = d.mid(i, nameLength);
    // A name length running past the end needs no check of its own: it pushes i beyond the data
    // and the next bounds test refuses the file.
    i += nameLength;
    if (i + 2 > d.size())
      return std::nullopt;
    const int valueLength = qFromBigEndian<quint16>(d.constData() + i);
    i += 2;
    const QByteArray value = d.mid(i, valueLength);
    i += valueLength;
    // mid() cuts at the end of the data, so a shorter value means the file stops in the middle of
    // an attribute, for instance while it is still being written.
    if (value.size() != valueLength)
      return std::nullopt;
    if (name == "job-name") {
      job.name = QString::fromUtf8(value);
      named = true;
    } else if (name == "media") {
      job.media = QString::fromUtf8(value);
    } else if (name == "printer-uri") {
      job.printerUri = QString::fromUtf8(value);
    } else if (name == "copies" && valueLength == 4) {
      job.copies = qFromBigEndian<qint32>(value.constData());
    } else if (name == "Collate" && valueLength == 1) {
      job.collate = value[0] != 0;
    }
  }
  // A job without a name counts as not read, which makes WaitForJobs turn to the scheduler.
  if (!named)
    return std::nullopt;
  return job;
}

// The same attributes as the scheduler holds them. It writes a job's control file some time
// after the job changed, later still while someone keeps asking about the job (as the print
// jobs do until the printer took it): the scheduler answers at once.
std::optional<SpooledJob> AskScheduler(int id) {
  ipp_t *request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  const QByteArray uri = QByteArrayLiteral("ipp://localhost/jobs/") + QByteArray::number(id);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "all");
  // cupsDoRequest frees the request, whether it succeeds or not; only the response is left to
  // delete here.
  ipp_t *response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
  if (!response)
    return std::nullopt;
  std::optional<SpooledJob> job;
  if (ipp_attribute_t *name = ippFindAttribute(response, "job-name", IPP_TAG_NAME)) {
    job.emplace();
    job->name = QString::fromUtf8(ippGetString(name, 0, nullptr));
    // IPP_TAG_ZERO accepts any value type, since media may come as a keyword or as a name.
    if (ipp_attribute_t *a = ippFindAttribute(response, "media", IPP_TAG_ZERO))
      job->media = QString::fromUtf8(ippGetString(a, 0, nullptr));
    if (ipp_attribute_t *a = ippFindAttribute(response, "job-printer-uri", IPP_TAG_URI))
      job->printerUri = QString::fromUtf8(ippGetString(a, 0, nullptr));
    if (ipp_attribute_t *a = ippFindAttribute(response, "copies", IPP_TAG_INTEGER))
      job->copies = ippGetInteger(a, 0);
    if (ipp_attribute_t *a = ippFindAttribute(response, "Collate", IPP_TAG_BOOLEAN))
      job->collate = ippGetBoolean(a, 0) != 0;
  }
  // The strings from ippGetString belong to the response, so this has to come after they were
  // copied into the job.
  ippDelete(response);
  return job;
}

// "d00042-001" and "c00042" both give 42. Other names give 0, which never passes for a new job
// when compared with a number from LastJobId.
int JobIdOf(const QString &fileName) {
  static const QRegularExpression re(QStringLiteral("^[cd](\\d+)"));
  const auto m = re.match(fileName);
  return m.hasMatch() ? m.captured(1).toInt() : 0;
}

QByteArray Inflate(const QByteArray &data) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK)
    return {};
  QByteArray out;
  char buffer[65536];
  z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
  z.avail_in = static_cast<uInt>(data.size());
  int rc = Z_OK;
  // Each turn fills the buffer at most once: 150000 bytes come out as 65536, 65536 and 18928. Data
  // that stops early ends the loop with an error code instead of Z_STREAM_END, and the answer is
  // then empty rather than partial.
  while (rc == Z_OK) {
    z.next_out = reinterpret_cast<Bytef *>(buffer);
    z.avail_out = sizeof buffer;
    rc = inflate(&z, Z_NO_FLUSH);
    out.append(buffer, static_cast<qsizetype>(sizeof buffer - z.avail_out));
  }
  inflateEnd(&z);
  return rc == Z_STREAM_END ? out : QByteArray();
}

// The objects of a PDF as Qt writes them: "N 0 obj" ... "endobj", streams with a /Length.
class PdfObjects {
public:
  explicit PdfObjects(QByteArray data) : m_data(std::move(data)) {
    static const QRegularExpression re(QStringLiteral("(?:^|[\\r\\n])(\\d+) 0 obj\\b"));
    // Latin-1 turns each byte into exactly one character, so positions found in the text are also
    // byte offsets in m_data. UTF-8 would shift them after the first binary stream.
    const QString text = QString::fromLatin1(m_data);
    for (auto it = re.globalMatch(text); it.hasNext();) {
      const auto m = it.next();
      // The offset kept is the one just after "obj". If a number occurs twice, the later place
      // replaces the earlier one.
      m_offsets.insert(m.captured(1).toInt(), m.capturedEnd(0));
    }
  }

  // The dictionary part of an object (everything before "stream" or "endobj").
  QByteArray dict(int num) const {
    const qsizetype start = m_offsets.value(num, -1);
    if (start < 0)
      return {};
    qsizetype end = m_data.indexOf("endobj", start);
    const qsizetype stream = m_data.indexOf("stream", start);
    // In an object without a stream, the search runs on into a later object, so the position
    // counts only when it comes before this object's "endobj".
    if (stream >= 0 && (end < 0 || stream < end))
      end = stream;
    return m_data.mid(start, end - start);
  }

  QByteArray stream(int num) const {
    const QByteArray d = dict(num);
    const qsizetype start = m_offsets.value(num, -1);
    qsizetype s = m_data.indexOf("stream", start);
    if (start < 0 || s < 0)
      return {};
    // Skips the word "stream" and exactly one line end. Skipping more could eat data bytes that
    // happen to look like line ends.
    s += 6;
    if (m_data.mid(s, 2) == "\r\n")
      s += 2;
    else if (m_data[s] == '\n' || m_data[s] == '\r')
      s += 1;
    static const QRegularExpression indirect(QStringLiteral("/Length\\s+(\\d+)\\s+0\\s+R"));
    static const QRegularExpression direct(QStringLiteral("/Length\\s+(\\d+)"));
    qsizetype length = -1;
    // The reference form is tried first because "/Length 12 0 R" also fits the direct pattern,
    // which would take the object number 12 for the length. The object referred to holds just the
    // number.
    if (const auto m = indirect.match(QString::fromLatin1(d)); m.hasMatch())
      length = QString::fromLatin1(dict(m.captured(1).toInt())).trimmed().toLongLong();
    else if (const auto m2 = direct.match(QString::fromLatin1(d)); m2.hasMatch())
      length = m2.captured(1).toLongLong();
    if (length < 0)
      return {};
    QByteArray raw = m_data.mid(s, length);
    // Flate is the one coding undone here; JPEG data goes out as it is and DecodeImage recognises
    // it from the dictionary.
    return d.contains("/FlateDecode") ? Inflate(raw) : raw;
  }

  QList<int> numbers() const { return m_offsets.keys(); }

private:
  QByteArray m_data;
  QMap<int, qsizetype> m_offsets;
};

// Answers the first group as a number, or -1 when the pattern is not found. No object has the
// number -1, so a failed lookup can be passed on and ends in empty data.
int Capture(const QByteArray &text, const QString &pattern) {
  const auto m = QRegularExpression(pattern).match(QString::fromLatin1(text));
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QImage DecodeImage(const PdfObjects &pdf, int num) {
  const QByteArray d = pdf.dict(num);
  const int w = Capture(d, QStringLiteral("/Width\\s+(\\d+)"));
  const int h = Capture(d, QStringLiteral("/Height\\s+(\\d+)"));
  const QByteArray data = pdf.stream(num);
  if (d.contains("/DCTDecode"))
    return QImage::fromData(data, "JPEG").convertToFormat(QImage::Format_RGB888);
  // Anything but JPEG is taken as three bytes per pixel without padding. Too little data, such as
  // a grey picture with one byte per pixel, gives a null image. The product is computed in
  // qsizetype so that large pictures do not overflow an int.
  if (w <= 0 || h <= 0 || data.size() < qsizetype(w) * h * 3)
    return {};
  QImage img(w, h, QImage::Format_RGB888);
  // Rows are copied one by one because QImage pads each line to a multiple of four bytes: a row 5
  // pixels wide takes 15 bytes in the PDF and 16 in the image.
  for (int y = 0; y < h; ++y)
    memcpy(img.scanLine(y), data.constData() + qsizetype(y) * w * 3, size_t(w) * 3);
  return img;
}

QString Run(const QString &program, const QStringList &args) {
  QProcess p;
  p.start(program, args);
  // A program that cannot start or takes over 30 seconds gives an empty text, which ReadPdf then
  // sees as zero pages.
  if (!p.waitForFinished(30000))
    return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// Red runs from exactly 0 in the first column to 255 in the last, the same in every row. The width
// must be at least 2, since w - 1 is the divisor.
QImage Ramp(int w, int h) {
  QImage img(w, h, QImage::Format_RGB888);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      img.setPixel(x, y, qRgb(x * 255 / (w - 1), 40, 200));
  return img;
}

// Document and control files are both looked at because a finished job may have left just one of
// them. An empty spool gives 0, so that every later job counts as new.
int LastJobId(const CupsSetup &cups) {
  int last = 0;
  for (const QString &f : JobFiles(cups, QStringLiteral("d*")))
    last = std::max(last, JobIdOf(f));
  for (const QString &f : JobFiles(cups, QStringLiteral("c*")))
    last = std::max(last, JobIdOf(f));
  return last;
}

// Answers as soon as `count` jobs are there, or with those found when the time is up, so the
// caller must check the size. Asking for one job more than expected, as the "Annuler" test does
// with 3 for 2, waits out the whole time and so shows that no further job arrives.
QList<SpooledJob> WaitForJobs(const CupsSetup &cups, int after, int count, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  QList<SpooledJob> jobs;
  for (;;) {
    // Every pass starts afresh, so a job seen before is not listed twice and one that could not be
    // read yet gets another chance.
    jobs.clear();
    // Only the first document of a job is matched, so a job with several documents counts once.
    for (const QString &d : JobFiles(cups, QStringLiteral("d*-001"))) {
      const int id = JobIdOf(d);
      if (id <= after)
        continue;
      const QString document = cups.spool + QLatin1Char('/') + d;
      // The number is padded to five digits as in the spool: 42 becomes "c00042".
      auto job = ReadControlFile(cups.spool + QStringLiteral("/c%1").arg(id, 5, 10, QLatin1Char('0')));
      if (!job)
        job = AskScheduler(id);
      if (!job)
        continue;
      // Only jobs sent to this run's own queues: another run may share the scheduler.
      const QString queue = job->printerUri.section(QLatin1Char('/'), -1);
      if (queue.compare(cups.queue, Qt::CaseInsensitive) != 0 &&
          queue.compare(cups.bordersQueue, Qt::CaseInsensitive) != 0)
        continue;
      job->id = id;
      job->pdfPath = document;
      jobs << *job;
    }
    if (jobs.size() >= count || clock.elapsed() > timeoutMs)
      return jobs;
    QThread::msleep(50);
  }
}

std::optional<PdfDocument> ReadPdf(const QString &path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    return std::nullopt;
  const PdfObjects pdf(f.readAll());

  PdfDocument doc;
  const QString info = Run(QStringLiteral("pdfinfo"), {path});
  static const QRegularExpression title(QStringLiteral("^Title:\\s*(.*)$"), QRegularExpression::MultilineOption);
  static const QRegularExpression size(QStringLiteral("^Page size:\\s*([\\d.]+) x ([\\d.]+) pts"),
                                       QRegularExpression::MultilineOption);
  static const QRegularExpression pages(QStringLiteral("^Pages:\\s*(\\d+)"), QRegularExpression::MultilineOption);
  doc.title = title.match(info).captured(1).trimmed();
  const auto s = size.match(info);
  doc.pageSize = QSizeF(s.captured(1).toDouble(), s.captured(2).toDouble());
  doc.pages = pages.match(info).captured(1).toInt();
  // Zero pages means that pdfinfo gave no usable answer, either because it is missing or because
  // the file is not a complete PDF.
  if (doc.pages == 0)
    return std::nullopt;

  // The first page object, its content stream and its image resources.
  static const QRegularExpression pageType(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
  QByteArray page;
  // The numbers come in ascending order, so this takes the page object with the lowest number. The
  // pattern's lookahead keeps out "/Pages", the node that lists the pages.
  for (int n : pdf.numbers()) {
    if (pageType.match(QString::fromLatin1(pdf.dict(n))).hasMatch()) {
      page = pdf.dict(n);
      break;
    }
  }
  const int contents = Capture(page, QStringLiteral("/Contents\\s+(\\d+)\\s+0\\s+R"));
  const int resources = Capture(page, QStringLiteral("/Resources\\s+(\\d+)\\s+0\\s+R"));
  // Resources may be an object of their own or stand inside the page's dictionary; both forms are
  // searched in the same way.
  const QByteArray resourceDict = resources >= 0 ? pdf.dict(resources) : page;
  const QString content = QString::fromLatin1(pdf.stream(contents));

  // A small interpreter of the graphics state: q, Q, cm and Do are all that place an image.
  QList<QTransform> stack;
  QTransform ctm;
  QStringList operands;
  static const QRegularExpression space(QStringLiteral("\\s+"));
  static const QRegularExpression number(QStringLiteral("^[-+]?(\\d+\\.?\\d*|\\.\\d+)$"));
  for (const QString &token : content.split(space, Qt::SkipEmptyParts)) {
    // Operands come before their operator in a content stream, so they are collected until another
    // kind of token arrives.
    if (number.match(token).hasMatch() || token.startsWith(QLatin1Char('/')) || token == QLatin1String("[") ||
        token == QLatin1String("]")) {
      operands << token;
      continue;
    }
    if (token == QLatin1String("q")) {
      stack << ctm;
    } else if (token == QLatin1String("Q")) {
      if (!stack.isEmpty())
        ctm = stack.takeLast();
    } else if (token == QLatin1String("cm") && operands.size() >= 6) {
      const auto v = [&](int i) { return operands[operands.size() - 6 + i].toDouble(); };
      // The new matrix goes on the left because Qt multiplies row vectors: a point passes through
      // it first and then through what was in force before. With a scale of 0.5 in force, "100 0 0
      // 50 20 30 cm" puts the unit square at x 10 to 60 and y 15 to 40.
      ctm = QTransform(v(0), v(1), v(2), v(3), v(4), v(5)) * ctm;
    } else if (token == QLatin1String("Do") && !operands.isEmpty()) {
      const QString name = operands.last().mid(1);
      const int num =
          Capture(resourceDict, QStringLiteral("/%1\\s+(\\d+)\\s+0\\s+R").arg(QRegularExpression::escape(name)));
      // PDF draws an image into the unit square, so the mapped square is its place on the page, in
      // points.
      const QRectF r = ctm.mapRect(QRectF(0, 0, 1, 1));
      PdfImage image;
      // PDF counts y upwards from the bottom and the result counts downwards from the top.
      // r.bottom() is the larger y, hence the image's upper edge: 80 on a page 842 high gives a
      // top of 762.
      image.rect = QRectF(r.left(), doc.pageSize.height() - r.bottom(), r.width(), r.height());
      image.pixels = DecodeImage(pdf, num);
      doc.images << image;
    }
    // Cleared after every operator, including those ignored here, so that leftover numbers cannot
    // slip into a later cm.
    operands.clear();
  }
  return doc;
}
