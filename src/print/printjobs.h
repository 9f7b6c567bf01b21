#pragma once
// Print jobs: the current image, or every image of the list, one job of one page each, on the
// chosen printer with the chosen copies, orientation and custom paper, titled after the image.
// The class owns the printer object for the whole run; what belongs to the print page (its
// printer box, copies, list, pasted image) reaches it through TPrintPageLink, and every
// question and dialog goes through a replaceable function so that tests can answer them.

#include "print/geometry.h"
#include "print/jobfollower.h"
#include "print/printermedia.h"
#include "print/printerqueue.h"

#include <QMessageBox>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QPrinter;
class QProgressDialog;
class QWidget;
class TPrintState;
struct TSourcePicture;

// What the print jobs read from and do on the print page. Unset functions count as an empty
// page: no printers listed, one copy, no dialog, nothing pasted, an empty list.
struct TPrintPageLink {
  std::function<QStringList()> printerItems;                       // the items of cbImprimantes
  std::function<void(int index, const QString &name)> showPrinter; // select and show in cbImprimantes
  std::function<int()> copies;                                     // seCopies
  std::function<bool()> showProperties;                            // caProprietes
  std::function<bool()> pasted;                                    // a pasted image is shown
  std::function<QString()> currentItemText;                        // the list's current line
  std::function<int()> itemCount;                                  // lines of the list
  std::function<QString(int)> itemText;                            // display text of a line
  std::function<void(int)> showItem;                               // ShowItem(index)
  std::function<void(int, TSourcePicture)> showItemPicture;        // ShowItem(index), its file already decoded
  std::function<bool()> confirmPasted;                             // ConfirmPasted()
  std::function<void(const QString &)> jobNameChanged;             // the page's JobName
  std::function<QString()> paperName;                              // the active paper's title
  // The file of a line, which "Imprimer tout" decodes again for the printer at the short side the
  // paper needs; unset or empty: the shown image's full picture is printed.
  std::function<QString(int)> itemPath;
  // The line that holds `path` now, -1 once it has left the list: "Imprimer tout" prints the
  // lines listed when it started, wherever lines arriving meanwhile put them. Unset: the lines
  // keep their places.
  std::function<int(const QString &path)> itemIndexOf;
  // The printer's description came, and the page is laid out on it.
  std::function<void()> printerKnown;
};

// A line of the list as "Imprimer tout" takes it when it starts.
struct TPrintAllLine {
  QString path;
  QString text;
};

class TPrintJobs {
public:
  // A question to the user: its text and buttons; answers the button chosen.
  using Question =
      std::function<QMessageBox::StandardButton(const QString &text, QMessageBox::StandardButtons buttons)>;
  // A message about a failure.
  using Tell = std::function<void(const QString &text)>;
  // The printer's dialog; answers false when the user cancels it.
  using PrintDialog = std::function<bool(QPrinter &printer)>;

  // `parent` carries the message boxes and the print dialog. The printer starts as the
  // system's default one, made when first needed.
  TPrintJobs(TPrintState &state, QWidget *parent, TPrintPageLink page);
  ~TPrintJobs();
  TPrintJobs(const TPrintJobs &) = delete;
  TPrintJobs &operator=(const TPrintJobs &) = delete;

  // Replaceable for tests; by default message boxes on `parent` and ExecPrintDialog.
  Question question;
  Tell tell;
  PrintDialog printDialog;
  // How long CUPS may stay without answering about a followed job before the user is told (the
  // job is still followed, and never cancelled for it).
  std::chrono::milliseconds cupsAwayPatience{20000};

  // Prints the current image (list image or pasted image).
  void aiImprimerExecute();
  // Prints every image of the list, one job each.
  void aiImprimerTousExecute();

  // Makes the printer of that name current, letter case ignored, or the system's default one
  // when no item of the printer box has it; starts it from its own default settings and shows
  // it in the printer box. Answers false when there is no printer at all.
  bool SelectPrinter(const QString &name);
  // Makes the system's default printer current and answers its name (empty without printer).
  QString saImprimanteDefault();
  // Writes a custom paper of sides a and b (tenths of a millimetre, either order) into the
  // current printer; false if the printer did not take it.
  bool SetPaperSize(int a, int b);

  // The image name used in the title of the last job prepared.
  const QString &JobName() const { return m_jobName; }
  // Jobs of "Imprimer" still followed: handed to CUPS, neither taken by the printer nor refused.
  int FollowedJobs() const { return m_follower->Count(0); }
  // The number CUPS gave the last job handed to it, 0 before the first.
  int LastJob() const { return m_lastJob; }
  // A print is being made, or "Imprimer tout" runs.
  bool Busy() const { return m_busy; }
  // The printer, current until the next SelectPrinter.
  QPrinter &Printer() const;

private:
  bool HasPrinter() const;
  // A queue of the spooler, rather than no printer or a file.
  bool IsQueue() const;
  void PrepareCopies();
  void PrepareOrientation();
  // Asks a queue for its own medium that matches the active paper, or for the paper's own size
  // where the queue takes sizes of its own, with its photographic media type on photo-sized
  // media and its highest print quality. False, and the user told, when it takes neither.
  bool PreparePaper();
  // Asks for the current printer's description on the CUPS worker; the page is laid out on the
  // matching medium once it is known.
  void WatchMedia();
  // The page laid out on the printer's media, the preview redrawn when that changes it.
  void ShowMedia(const PrinterDescription &printer);
  // After the printer's dialog: a medium of the printer stays upright.
  void KeepMediumUpright();
  // The metrics of the page as the placement sees it: turned when a landscape layout is drawn
  // on an upright medium.
  std::optional<PrinterMetrics> PageMetrics() const;
  void SetDocumentTitle(const QString &jobName);
  // The printer's dialog when the page asks for it; false when the user cancels it.
  bool ShowPrinterDialog();
  // The rectangle inside the margin, after the overflow question; false when cancelled.
  bool PrintRect(TRect &rect);
  // One document of one page holding Output, handed to the printer and then followed in the
  // background; false (and the user told) when the printer failed or did not receive it.
  bool PrintDocument(const TRect &rect);
  // A job is followed while the program goes on, so that the print commands stay at hand while a
  // photo prints (a real printer keeps its job for minutes, one that cannot be reached for ever):
  // the user is told how it ended unprinted, whenever that comes.
  void Follow(TFollowedJob job);
  void TellNews(const std::vector<TJobNews> &news);
  // What painting a page needs from the printer, read on the user-interface thread before the
  // page is painted on the CUPS worker (the printer left to it meanwhile).
  struct PageSetup {
    bool queue = false;
    bool hasPrinter = false;
    QString printerName;
    QString title;
    QList<std::pair<QByteArray, QByteArray>> options; // what the job asks CUPS for
    int turnedHeight = 0;                             // the medium's height when the page is turned on it, else 0
    QPoint offset;                                    // the printable area's origin on the paper
    int pages = 1;                                    // the document's pages (sheets)
    double pixelsPerTenth = 0;                        // printer pixels per tenth of a millimetre
    // Where the paper's corner is in the drawing coordinates (the printable area's origin).
    QPointF sheetOrigin() const { return QPointF(-offset.x(), -offset.y()); }
  };
  PageSetup SetUpPage(int pages = 1);
  // Paints page `page` of a document on the printer, in its drawing coordinates.
  using PageDraw = std::function<void(QPainter &, int page, const PageSetup &)>;
  // What handing a page over came to: sent (the job's number on a queue, 0 for a file), or why not.
  struct Submission {
    enum Outcome { Sent, NotBegun, Failed, NotReceived } outcome = Sent;
    int id = 0;
    QString reason;
  };
  // One document of one page that `draw` paints, spooled by the printer into a file of its own
  // and handed to CUPS as a job whose number CUPS answers; touches nothing but the printer, and
  // runs on the CUPS worker while the printer is left to it.
  Submission PaintAndSubmit(const PageDraw &draw, const PageSetup &setup);
  // The job's number, or none once the user is told why the page did not go.
  std::optional<int> ReportSubmission(const Submission &handed, const PageSetup &setup, int pagesSent);
  // The three in turn: one document of one page that `draw` paints, handed to the printer on the
  // CUPS worker (the window answering meanwhile): the number of its job on a queue, 0 for a file;
  // none (and the user told) when the printer failed or the job did not arrive.
  std::optional<int> HandPage(const PageDraw &draw, int pagesSent, int pages = 1);
  // The sheets of several photos that "Imprimer" prints of the photo shown: one document of a
  // page per sheet. False (and the user told) when nothing fits or the printer failed.
  bool PrintSheets();
  // "Imprimer tout" once its questions are answered: every line of `lines` (the list when it
  // started) shown and printed in turn
  // with a progress window, the next photo decoded while a page is handed over, the jobs
  // followed meanwhile; stops at the first refusal, or after the current page on "Annuler".
  void PrintAllPages(const TRect &rect, const std::vector<TPrintAllLine> &lines);
  // The printer's dots per pixel of the page as Qt draws it (1 when the printer does not say).
  double DotsPerPixel();
  // `tell`, the progress window hidden first.
  void TellUser(const QString &text);
  void TellRefused(const QString &reason, int pagesSent);

  TPrintState &m_state;
  QWidget *m_parent;
  TPrintPageLink m_page;
  mutable std::unique_ptr<QPrinter> m_printer; // made by Printer()
  PrinterDescription m_description;            // the printer's, as PreparePaper read it
  QString m_jobName;
  QStringList m_cupsOptions;             // name, value, name, value... for the printer's media type and quality
  bool m_onMedium = false;               // printing on a medium the printer lists
  bool m_turned = false;                 // a landscape layout drawn turned on the upright medium
  bool m_busy = false;                   // a print is being made (or "Imprimer tout" runs)
  QProgressDialog *m_progress = nullptr; // the progress window of "Imprimer tout" while it runs
  // What the user is told of a job that ended unprinted (empty for a job taken).
  static QString EndMessage(const TJobNews &news);
  std::unique_ptr<TJobFollower> m_follower;
  int m_lastJob = 0;
  int m_run = 0;                    // the "Imprimer tout" run going on, 0 when none
  int m_runs = 0;                   // the runs made so far
  std::vector<TJobNews> m_runNews;  // news of the current run's jobs, for the run to read
  std::function<void()> m_runWoken; // called when news of the run came
};
