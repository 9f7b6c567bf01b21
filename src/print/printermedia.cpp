/*
 * Helpers that settle how a photo is printed (medium, media type, quality, resolution) and word
 * the job title and the messages the user reads. They work from their arguments and keep nothing
 * between calls. Paper sizes are compared as shorter and longer side in tenths of a millimetre, so
 * portrait and landscape count as the same paper.
 */
#include "print/printermedia.h"

#include "core/product.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSizeF>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace {

// The sides of a size in tenths of a millimetre, shorter first.
std::pair<double, double> Sides(const QPageSize &size) {
  const QSizeF mm = size.size(QPageSize::Millimeter);
  return {std::min(mm.width(), mm.height()) * 10.0, std::max(mm.width(), mm.height()) * 10.0};
}

constexpr double kTolerance = 30.0; // 3 mm

} // namespace

// Takes the two sides in either order and returns the nearest medium, or nothing when none is
// close enough. The borderless wish only settles near ties, so the medium returned may not honour
// it.
std::optional<PrinterMedium> MatchMedium(const PrinterDescription &list, int a, int b, bool borderless) {
  const double shortSide = std::min(a, b);
  const double longSide = std::max(a, b);
  std::optional<PrinterMedium> best;
  double bestDistance = 0;
  for (const PrinterMedium &medium : list.media) {
    const auto [s, l] = Sides(medium.size);
    const double ds = std::abs(s - shortSide);
    const double dl = std::abs(l - longSide);
    // Each side must be within the tolerance by itself. For 1000 × 1500, a medium of 1016 × 1524
    // is off by 16 and 24 and stays; one of 1000 × 1531 is dropped although its total is smaller.
    if (ds > kTolerance || dl > kTolerance)
      continue;
    const double distance = ds + dl;
    // Nearer counts only beyond 0.5, so rounding does not decide between two variants of one
    // sheet. With borderless wanted, a bordered medium at distance 40 gives way to a borderless
    // one at 40.3, but not to one at 41. On a plain tie the medium listed first stays.
    const bool better =
        !best || distance < bestDistance - 0.5 ||
        (distance <= bestDistance + 0.5 && best->borderless() != borderless && medium.borderless() == borderless);
    if (better) {
      best = medium;
      bestDistance = distance;
    }
  }
  return best;
}

// Only the shorter side counts, up to 130 mm with a little room for rounding: 127 × 178 mm passes,
// 148 × 210 mm does not.
bool IsPhotoSize(const QPageSize &size) { return Sides(size).first <= 1300.0 + 0.5; }

// Glossy wins wherever it stands in the list; failing that, the first photographic type in list
// order. Empty when there is none.
QString PhotoMediaType(const QStringList &types) {
  const QString glossy = QStringLiteral("photographic-glossy");
  if (types.contains(glossy))
    return glossy;
  for (const QString &type : types)
    if (type.startsWith(QLatin1String("photographic")))
      return type;
  return QString();
}

int HighestQuality(const QList<int> &qualities) {
  // An empty list answers 0, as max_element would then return the end iterator, which must not be
  // read.
  return qualities.isEmpty() ? 0 : *std::max_element(qualities.begin(), qualities.end());
}

// Drops hyphens and underscores and capitalises the first letter and the one after each separator:
// photographic-glossy gives PhotographicGlossy. Other letters keep their case.
QString PpdChoiceName(const QString &keyword) {
  QString name;
  bool upper = true;
  for (const QChar c : keyword) {
    if (c == QLatin1Char('-') || c == QLatin1Char('_')) {
      upper = true;
      continue;
    }
    name += upper ? c.toUpper() : c;
    upper = false;
  }
  return name;
}

QStringList MediaNames(const PrinterDescription &list) {
  QStringList names;
  QList<std::pair<int, int>> seen;
  for (const PrinterMedium &medium : list.media) {
    const auto [s, l] = Sides(medium.size);
    // Duplicates are judged on whole millimetres, as the text shows them: 101.6 × 152.4 mm becomes
    // 102 × 152. Bordered and borderless variants of a sheet thus share one entry.
    const std::pair<int, int> mm{int(std::lround(s / 10.0)), int(std::lround(l / 10.0))};
    if (seen.contains(mm))
      continue;
    seen << mm;
    QString name = medium.size.name();
    // The entry is named after the first variant met, which may be the borderless one.
    name.remove(QLatin1String(".Borderless"));
    names << QStringLiteral("%1 (%2 × %3 mm)").arg(name).arg(mm.first).arg(mm.second);
  }
  return names;
}

QString PaperNotTakenMessage(const QString &paperName, int shortSide, int longSide, const QString &printerName,
                             const QStringList &formats) {
  // Writes no needless decimals: 1016 gives 101.6 and 1000 gives 100.
  const auto mm = [](int tenths) { return QString::number(tenths / 10.0, 'g', 6); };
  // One arg call fills all the markers in a single pass, so a "%2" inside a printer's name is left
  // as it is. Chained calls would replace it.
  return QCoreApplication::translate("PrinterMedia",
                                     "L'imprimante « %1 » ne prend pas le papier « %2 » (%3 × %4 mm).\r\n"
                                     "Formats acceptés par cette imprimante : %5.\r\n"
                                     "Choisissez un autre papier. Rien n'a été imprimé.")
      .arg(printerName, paperName, mm(std::min(shortSide, longSide)), mm(std::max(shortSide, longSide)),
           formats.isEmpty() ? QCoreApplication::translate("PrinterMedia", "aucun")
                             : formats.join(QStringLiteral(", ")));
}

QString PrintRefusedMessage(const QString &printerName, const QString &reason) {
  return QCoreApplication::translate("PrinterMedia", "L'imprimante « %1 » a refusé l'impression : %2")
      .arg(printerName, reason);
}

QString PrintAllRefusedMessage(const QString &printerName, const QString &reason, int pagesSent) {
  const QString sent =
      pagesSent == 0 ? QCoreApplication::translate("PrinterMedia", "Aucune page n'a été imprimée.")
      : pagesSent == 1
          ? QCoreApplication::translate("PrinterMedia", "1 page a été imprimée avant ce refus.")
          : QCoreApplication::translate("PrinterMedia", "%1 pages ont été imprimées avant ce refus.").arg(pagesSent);
  return PrintRefusedMessage(printerName, reason) + QStringLiteral("\r\n") + sent +
         QCoreApplication::translate("PrinterMedia", "\r\nL'impression des images suivantes est interrompue.");
}

QString PrintCancelledMessage(const QString &printerName, const QString &jobName) {
  // The job is %1 and the printer %2 here, the reverse of the parameters.
  return QCoreApplication::translate("PrinterMedia",
                                     "L'impression de « %1 » sur l'imprimante « %2 » a été annulée en dehors de %3.")
      .arg(jobName, printerName, productName());
}

QString QueueDeletedMessage(const QString &printerName, const QString &jobName) {
  return QCoreApplication::translate(
             "PrinterMedia",
             "L'imprimante « %1 » a été supprimée pendant l'impression de « %2 » : la photo n'a pas été "
             "imprimée.")
      .arg(printerName, jobName);
}

QString JobGoneMessage(const QString &printerName, const QString &jobName) {
  return QCoreApplication::translate(
             "PrinterMedia",
             "Le travail d'impression de « %1 » a disparu de l'imprimante « %2 » (supprimé, ou effacé de "
             "l'historique de CUPS) : rien ne dit que la photo a été imprimée.")
      .arg(jobName, printerName);
}

QString CupsAwayMessage(const QString &printerName, const QString &jobName, const QString &reason) {
  // %1 carries its own colon, so an empty reason leaves the sentence ending cleanly.
  return QCoreApplication::translate(
             "PrinterMedia",
             "Le service d'impression (CUPS) ne répond plus%1.\r\n"
             "L'impression de « %2 » sur l'imprimante « %3 » n'a pas été annulée : %4 la suit toujours et "
             "dira ce qu'elle devient.")
      .arg(reason.isEmpty() ? QString() : QStringLiteral(" : ") + reason, jobName, printerName, productName());
}

namespace {

// The marks and embeddings that turn the text around it: a title holding them would show, in
// the spooler's lists, another name than the photo's.
bool IsBidiControl(QChar c) {
  // Embeddings and overrides, isolates, then the single direction marks. All fit in one UTF-16
  // unit, so testing one QChar is enough.
  const char16_t u = c.unicode();
  return (u >= 0x202a && u <= 0x202e) || (u >= 0x2066 && u <= 0x2069) || u == 0x200e || u == 0x200f || u == 0x061c;
}

} // namespace

// The limit is in UTF-8 bytes, not characters: "été" takes 5, and with a limit of 3 it becomes
// "ét". The result is empty when even the first grapheme is too long.
QString SafeJobTitle(const QString &title, int maxBytes) {
  QString clean;
  clean.reserve(title.size());
  for (const QChar c : title)
    clean += c.category() == QChar::Other_Control || IsBidiControl(c) ? QLatin1Char('_') : c;
  if (clean.toUtf8().size() <= maxBytes)
    return clean;
  // Cut at the last grapheme boundary that keeps the title within the limit.
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, clean);
  qsizetype cut = 0;
  // toNextBoundary answers -1 past the end, which stops the loop. Cutting at graphemes keeps a
  // letter together with its combining accents.
  for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary()) {
    if (QStringView(clean).left(at).toUtf8().size() > maxBytes)
      break;
    cut = at;
  }
  return clean.left(cut);
}

// A resolution named in the options wins, even over highestQuality. The answer can be 0 when the
// printer gives neither a default nor a list.
int PrintResolution(const PrinterDescription &printer, const QStringList &options, bool highestQuality) {
  // "600dpi", "600x300dpi": the resolution a PPD choice or an IPP option names.
  static const QRegularExpression named(QStringLiteral("^(\\d+)(?:x(\\d+))?dpi$"));
  int chosen = 0;
  // The options are a flat list of name, value, name, value; a last name without its value is
  // ignored.
  for (qsizetype i = 0; i + 1 < options.size(); i += 2) {
    if (options[i] != QLatin1String("Resolution") && options[i] != QLatin1String("printer-resolution"))
      continue;
    const auto match = named.match(options[i + 1]);
    // For "600x300dpi" the larger number, 600, is kept. Without a second number its capture is
    // empty and counts as 0. Several resolution options also yield the largest.
    if (match.hasMatch())
      chosen = std::max({chosen, match.captured(1).toInt(), match.captured(2).toInt()});
  }
  if (chosen > 0)
    return chosen;
  int dpi = printer.defaultResolution;
  // Asked for its best, or silent about its default: the highest it lists, never less.
  if (highestQuality || dpi <= 0)
    for (const int listed : printer.resolutions)
      dpi = std::max(dpi, listed);
  return dpi;
}

// The match is exact once the severity is off: "media-empty-error" finds "media-empty". An unknown
// keyword comes back just as it was given, severity included.
QString ReasonText(const QString &keyword) {
  // The state's severity ("-error", "-warning", "-report") says nothing more to the user.
  QString base = keyword.trimmed();
  for (const char *suffix : {"-error", "-warning", "-report"})
    if (base.endsWith(QLatin1String(suffix)))
      base.chop(qsizetype(qstrlen(suffix)));
  // QT_TRANSLATE_NOOP only marks the texts for translation; the lookup happens at each call below,
  // so this static table does not freeze a language.
  static const QList<std::pair<const char *, const char *>> words = {
      {"paused", QT_TRANSLATE_NOOP("PrinterMedia", "l'imprimante est en pause")},
      {"offline", QT_TRANSLATE_NOOP("PrinterMedia", "l'imprimante est hors ligne")},
      {"media-empty", QT_TRANSLATE_NOOP("PrinterMedia", "il n'y a plus de papier")},
      {"media-needed", QT_TRANSLATE_NOOP("PrinterMedia", "il faut mettre du papier")},
      {"media-jam", QT_TRANSLATE_NOOP("PrinterMedia", "le papier est coincé")},
      {"toner-empty", QT_TRANSLATE_NOOP("PrinterMedia", "il n'y a plus d'encre")},
      {"marker-supply-empty", QT_TRANSLATE_NOOP("PrinterMedia", "il n'y a plus d'encre")},
      {"cover-open", QT_TRANSLATE_NOOP("PrinterMedia", "le capot est ouvert")},
      {"door-open", QT_TRANSLATE_NOOP("PrinterMedia", "une porte de l'imprimante est ouverte")},
      {"aborted-by-system", QT_TRANSLATE_NOOP("PrinterMedia", "le système d'impression a abandonné le travail")},
      {"job-canceled-at-device", QT_TRANSLATE_NOOP("PrinterMedia", "le travail a été annulé sur l'imprimante")},
  };
  for (const auto &[name, text] : words)
    if (base == QLatin1String(name))
      return QCoreApplication::translate("PrinterMedia", text);
  return keyword;
}
