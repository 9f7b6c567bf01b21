#pragma once
// The paper a printer takes, as plain values: its media (size, unprintable borders, borderless
// variants), whether it takes sizes of its own, its media types and print qualities; which of
// its media stands for the paper chosen in the program, and what the job asks for on it. Also
// the texts said when the printer cannot take the paper or refuses a job, and job titles that
// the spooler accepts.

#include <QList>
#include <QMarginsF>
#include <QPageSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

// One medium the printer lists. Driverless printers list a borderless variant of a size as a
// medium of its own, with the same size and no borders.
struct PrinterMedium {
  QPageSize size;    // the size as Qt knows it for the printer: its key is the name the job asks for
  QMarginsF borders; // unprintable borders of the upright medium, in points
  QString cupsName;  // the same medium as CUPS names it ("na_index-4x6_4x6in")
  bool borderless() const { return borders.isNull(); }
};

// What a printer takes, read once and kept until CUPS says the printer changed: the preview
// lays the page out on it and the print asks for it, so that both agree.
struct PrinterDescription {
  QList<PrinterMedium> media;
  bool customSizes = false;            // the printer takes sizes of the job's own...
  QSizeF customMinimum, customMaximum; // ...within these, in points (empty: not said)
  QStringList mediaTypes;              // IPP keywords ("stationery", "photographic-glossy", ...)
  QList<int> qualities;                // IPP print-quality values (3 draft, 4 normal, 5 high)
  int defaultResolution = 0;           // dots per inch, 0 when the printer does not say
  QList<int> resolutions;              // every resolution it lists, in dots per inch
  QString stamp;                       // CUPS' time of the printer's last change, when it said
};

// The resolution, in dots per inch, at which the printer described prints a job with these
// options (names and values, as the print dialog keeps them): a resolution the options name,
// else the highest one it lists when `highestQuality` is asked, else its default one. 0 when
// nobody says.
int PrintResolution(const PrinterDescription &printer, const QStringList &options, bool highestQuality);

// The medium whose two sides match a paper of sides `a` and `b` (tenths of a millimetre, in
// either order) within 3 mm each. With `borderless` the borderless variant is chosen where the
// printer lists one; otherwise a variant with borders where there is one.
std::optional<PrinterMedium> MatchMedium(const PrinterDescription &list, int a, int b, bool borderless);

// A photo-sized medium: its short side is at most 130 mm.
bool IsPhotoSize(const QPageSize &size);

// The photographic media type to ask for among those the printer lists: glossy first, then any
// other photographic type; empty when it lists none.
QString PhotoMediaType(const QStringList &types);

// The highest print quality the printer lists, 0 when it lists none.
int HighestQuality(const QList<int> &qualities);

// The name a queue's PPD gives an IPP keyword ("photographic-glossy" -> "PhotographicGlossy").
QString PpdChoiceName(const QString &keyword);

// The sizes a printer lists, each once, for a message: "4x6 (102 × 152 mm)".
QStringList MediaNames(const PrinterDescription &list);

// Said before printing when the printer takes neither a matching medium nor sizes of its own.
QString PaperNotTakenMessage(const QString &paperName, int shortSide, int longSide, const QString &printerName,
                             const QStringList &formats);

// A reason CUPS gives only as an IPP keyword ("paused", "media-empty-error"), in the user's
// words where it is a common one ("l'imprimante est en pause"); other keywords stay as they are.
QString ReasonText(const QString &keyword);

// "L'imprimante « … » a refusé l'impression : …" with the spooler's reason.
QString PrintRefusedMessage(const QString &printerName, const QString &reason);

// The refusal during "Imprimer tout", with the number of pages that went before it.
QString PrintAllRefusedMessage(const QString &printerName, const QString &reason, int pagesSent);

// How a followed job ended without printing, other than refused: cancelled by someone, its
// queue deleted, gone from CUPS; and CUPS not answering about it for a while (the job is still
// followed). `jobName` is the photo's name as the job's title carries it.
QString PrintCancelledMessage(const QString &printerName, const QString &jobName);
QString QueueDeletedMessage(const QString &printerName, const QString &jobName);
QString JobGoneMessage(const QString &printerName, const QString &jobName);
QString CupsAwayMessage(const QString &printerName, const QString &jobName, const QString &reason);

// A job title the spooler accepts: control characters and the bidirectional marks, embeddings,
// overrides and isolates replaced by "_", cut on a character
// boundary so that its UTF-8 form stays within `maxBytes`.
QString SafeJobTitle(const QString &title, int maxBytes = 230);
