// "Imprimer tout": every line of the list shown and printed in turn, under a progress window.
// A photo holds many more pixels than the paper takes at the printer's resolution: each page is
// printed from a picture of its own, decoded by the picture loader at the smallest scale that still
// gives the printer a pixel per dot (decoded while the page before is painted and handed over),
// placed exactly where the full picture would be. The jobs are followed while the next pages go.
#include "print/printjobs.h"

#include "imaging/pictureloader.h"
#include "imaging/screendecode.h"
#include "print/apercumath.h"
#include "print/cupsworker.h"
#include "print/geometry.h"
#include "print/pagedecoder.h"
#include "print/pagepaint.h"
#include "print/printerqueue.h"
#include "print/printsetup.h"
#include "print/printstate.h"
#include "print/sourcepicture.h"

#include "core/product.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QFuture>
#include <QFutureWatcher>
#include <QPainter>
#include <QPrinter>
#include <QProgressDialog>
#include <QPromise>

#include <functional>
#include <memory>

namespace {

// Runs `work` on the CUPS worker; its result comes back through the future.
template <typename T>
QFuture<T> OnCupsWorker(std::function<T()> work) {
  auto promise = std::make_shared<QPromise<T>>();
  QFuture<T> future = promise->future();
  promise->start();
  TCupsWorker::Instance().Post([promise, work = std::move(work)] {
    promise->addResult(work());
    promise->finish();
  });
  return future;
}

// The result of `future`, the event loop running while it is not there yet.
template <typename T>
T Awaited(const QFuture<T> &future) {
  if (!future.isFinished()) {
    QFutureWatcher<T> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    if (!future.isFinished())
      loop.exec();
  }
  return future.result();
}

// Holds the print state's full decodes while the pages go: each is printed from its own picture.
class HeldDecodes {
public:
  explicit HeldDecodes(TPrintState &state) : m_state(state) { m_state.HoldFullDecodes(true); }
  ~HeldDecodes() { m_state.HoldFullDecodes(false); }
  HeldDecodes(const HeldDecodes &) = delete;
  HeldDecodes &operator=(const HeldDecodes &) = delete;

private:
  TPrintState &m_state;
};

} // namespace

void TPrintJobs::PrintAllPages(const TRect &pageRect, const std::vector<TPrintAllLine> &lines) {
  const int count = int(lines.size());
  const QString printerName = Printer().printerName();
  const double dotsPerPixel = DotsPerPixel();
  // Several photos on a sheet: the sheet's cells, filled in list order, each photo its copies
  // in a row (a whole sheet of it with "Remplir la feuille"); a photo's short side is what its cell
  // needs.
  const bool sheets = m_state.Sheet.disposition != TDisposition::OnePerSheet;
  const TSheetLayout layout = sheets ? SheetLayoutOf(m_state) : TSheetLayout();
  const int perSheet = int(layout.cells.size());
  if (sheets && perSheet == 0) {
    TellUser(CellsPerSheetText(layout));
    return;
  }
  const int copiesEach = m_state.Sheet.fillSheet ? perSheet : std::max(1, m_state.Sheet.copies);
  const int sheetCount = sheets ? (count * copiesEach + perSheet - 1) / perSheet : count;
  TRect rect = pageRect;
  if (sheets) {
    const TSheetCell &cell = layout.cells.front();
    const TRect place = SheetToCanvas(cell.place, Printer().resolution() / 254.0, QPointF());
    rect = cell.turned ? TRect{0, 0, place.Height(), place.Width()} : TRect{0, 0, place.Width(), place.Height()};
  }

  QProgressDialog progress(m_parent);
  progress.setWindowTitle(productName());
  progress.setCancelButtonText(QCoreApplication::translate("PrintAll", "Annuler"));
  progress.setWindowModality(Qt::WindowModal);
  progress.setAutoClose(false);
  progress.setAutoReset(false);
  progress.setMinimumDuration(0);
  progress.setRange(0, count);
  progress.setMinimumWidth(360);
  progress.show();
  m_progress = &progress;
  struct Forget {
    QProgressDialog *&progress;
    ~Forget() { progress = nullptr; }
  } forget{m_progress};

  QCoreApplication::processEvents();

  const HeldDecodes held(m_state);
  PageDecoder decoder(m_state.Loader());
  // What the page before needed across a photo's short side; for the first photo, what the one
  // shown now would need (photos of one camera need the same).
  int shortSide =
      PrintShortSide(m_state.Source.size(), m_state.Output.size(), rect, PlaceCropped(m_state), dotsPerPixel);
  const QString first = lines.empty() ? QString() : lines.front().path;
  if (!first.isEmpty() && shortSide > 0)
    decoder.Start(first, shortSide);
  QCoreApplication::processEvents();

  // The run's jobs are followed with every other job; the run reads their news as they come,
  // and those still followed when it ends are followed as "Imprimer"'s.
  m_run = ++m_runs;
  const int run = m_run;

  // The page being painted and handed over on the CUPS worker while the next photo is shown and
  // prepared; the printer is left to the worker meanwhile.
  QFuture<Submission> handed;
  PageSetup handedSetup;
  int handedPage = 0; // the pages handed over before the one on its way
  QString handedName;
  int pagesHanded = 0;
  // The lines not printed because they left the list, or their file the disk, meanwhile, and
  // the jobs that ended unprinted without stopping the run (cancelled by someone, gone from
  // CUPS): said when the run ends, however it ends.
  QStringList skipped;
  QStringList ended;
  struct AtEnd {
    std::function<void()> run;
    ~AtEnd() { run(); }
  };
  const AtEnd tellAtEnd{[&] {
    if (!skipped.isEmpty())
      ended.prepend(PrintAllSkippedMessage(skipped));
    if (!ended.isEmpty())
      TellUser(ended.join(QStringLiteral("\r\n\r\n")));
  }};
  // Before that (the message box lets news come), the run's news not read yet joins what is said.
  const AtEnd endRun{[&] {
    for (const TJobNews &news : std::exchange(m_runNews, {}))
      if (const QString message = EndMessage(news); !message.isEmpty())
        ended << message;
    m_follower->Release(run);
    m_run = 0;
    m_runWoken = nullptr;
  }};

  // The news of the run's jobs so far; false once one is refused or its queue deleted: the user
  // is told how many pages went before it, and the pages after it, still waiting, are cancelled
  // so that nothing prints after the refusal.
  const auto readNews = [&] {
    for (const TJobNews &news : std::exchange(m_runNews, {})) {
      switch (news.outcome.state) {
        case JobOutcome::Refused:
        case JobOutcome::QueueDeleted:
          m_follower->CancelRun(run, news.job.page);
          if (news.outcome.state == JobOutcome::Refused)
            TellRefused(news.outcome.reason, news.job.page);
          else
            TellUser(QueueDeletedMessage(printerName, news.job.jobName));
          return false;
        // CUPS does not answer: asked again at the next look, said once it stays away.
        case JobOutcome::Unreachable: TellUser(EndMessage(news)); break;
        default: ended << EndMessage(news); break;
      }
    }
    return true;
  };
  // Waits for the page on its way; false once it did not go or a job was refused (told).
  const auto collect = [&] {
    if (!handed.isValid())
      return readNews();
    const std::optional<int> id = ReportSubmission(Awaited(handed), handedSetup, handedPage);
    handed = QFuture<Submission>();
    if (!id)
      return false;
    if (*id > 0)
      Follow({printerName, *id, handedName, run, handedPage});
    m_follower->LookNow();
    return readNews();
  };

  // The cells of the sheet being filled, and handing a sheet over (false once it did not go).
  QList<TPagePhoto> cells;
  QStringList captions;
  QString sheetName; // the job's title: its first photo's
  const auto handSheet = [&] {
    if (!collect())
      return false;
    SetDocumentTitle(sheetName);
    handedSetup = SetUpPage();
    handedPage = pagesHanded++;
    handedName = sheetName;
    handed = OnCupsWorker<Submission>(
        [this, sheet = TSheetPage{layout, std::exchange(cells, {}), std::exchange(captions, {})}, setup = handedSetup] {
          return PaintAndSubmit(
              [&](QPainter &painter, int, const PageSetup &s) {
                PaintSheet(painter, sheet, s.pixelsPerTenth, s.sheetOrigin(), false);
              },
              setup);
        });
    return true;
  };

  for (int i = 0; i < count; ++i) {
    if (sheets)
      progress.setLabelText(QCoreApplication::translate("PrintAll", "Impression de la feuille %1 sur %2…")
                                .arg(std::min(sheetCount, pagesHanded + 1))
                                .arg(sheetCount));
    else
      progress.setLabelText(
          QCoreApplication::translate("PrintAll", "Impression de la photo %1 sur %2…").arg(i + 1).arg(count));
    progress.setValue(i);
    QCoreApplication::processEvents();
    // "Annuler" stops before the next photo: the one shown is always printed whole.
    if (progress.wasCanceled()) {
      // A sheet begun goes with the photos it holds.
      if (!cells.isEmpty() && !handSheet())
        return;
      collect();
      return;
    }
    // The page before has gone (its photo decoded ahead meanwhile) before this one is shown: a
    // page that does not go stops everything with its own photo on the screen.
    if (!collect())
      return;
    // The page shows the photo decoded ahead for the printer; without one (no photo shown
    // before the first, a file that cannot be decoded) it decodes the photo itself.
    const QString &path = lines[i].path;
    const QString next = i + 1 < count ? lines[i + 1].path : QString();
    // The line where it is now; one that has left the list, or whose file has left the disk,
    // is passed over.
    const int index = m_page.itemIndexOf && !path.isEmpty() ? m_page.itemIndexOf(path) : i;
    if (index < 0 || (!path.isEmpty() && !QFileInfo::exists(path))) {
      skipped << lines[i].text;
      if (!next.isEmpty() && shortSide > 0)
        decoder.Start(next, shortSide);
      continue;
    }
    std::optional<PagePicture> ahead;
    if (shortSide > 0 && !path.isEmpty() && m_page.showItemPicture)
      ahead = decoder.Ahead(path);
    if (ahead)
      m_page.showItemPicture(index, SourcePictureOf(m_state.Loader(), *ahead->loaded));
    else if (m_page.showItem)
      m_page.showItem(index);

    // Each line brings its own options, read as it is shown.
    const bool crop = sheets ? PlaceCropped(m_state) : m_state.Crop == 1;
    const int ratio = m_state.Ratio;
    const int rotation = m_state.Rotation;
    const QSize sourceSize = m_state.Source.size();
    std::optional<PagePicture> picture;
    if (!path.isEmpty()) {
      shortSide = PrintShortSide(sourceSize, m_state.Output.size(), rect, crop, dotsPerPixel);
      picture = decoder.Take(std::move(ahead), path, shortSide, sourceSize);
    }
    // The next photo is decoded while this page is painted and handed over, at the short side this
    // one needed (photos of one camera need the same); printed from only if that serves.
    if (!next.isEmpty() && shortSide > 0)
      decoder.Start(next, shortSide);
    QCoreApplication::processEvents();

    SetDocumentTitle(lines[i].text);
    QImage output;
    QSize full = m_state.Output.size();
    if (picture) {
      // Short of memory for its shape or its turn, the page stops the run rather than going
      // out blank or unturned.
      output = TurnedQuarters(ReducedShaped(picture->image(), sourceSize, ratio), rotation);
      if (output.isNull()) {
        TellUser(FullOutputMissingMessage(m_jobName, TFullPictureUse::Print));
        return;
      }
    } else {
      // No file of its own (or it cannot be decoded again): the shown image's full picture,
      // never an enlarged screen copy nor the picture unturned in its place.
      if (const QString problem = m_state.FullResolutionProblem(m_jobName, TFullPictureUse::Print);
          !problem.isEmpty()) {
        TellUser(problem);
        return;
      }
      output = m_state.PrintOutput();
      full = output.size();
    }
    if (sheets) {
      // Turned for the sheet's turned cells here, where a turn short of memory is told.
      TPagePhoto photo{output, full, crop};
      if (TurnsPhotos(layout)) {
        photo.turned = TurnedQuarters(output, 1);
        if (photo.turned.isNull()) {
          TellUser(FullOutputMissingMessage(m_jobName, TFullPictureUse::Print));
          return;
        }
      }
      // The photo's copies join the sheet; each full sheet goes.
      for (int copy = 0; copy < copiesEach; ++copy) {
        if (cells.isEmpty())
          sheetName = lines[i].text;
        cells << photo;
        captions << lines[i].text;
        if (int(cells.size()) == perSheet && !handSheet())
          return;
      }
      continue;
    }
    handedSetup = SetUpPage();
    handedPage = pagesHanded++;
    handedName = lines[i].text;
    // Painted from the page's data alone.
    handed = OnCupsWorker<Submission>([this, photo = TPagePhoto{output, full, crop}, rect, setup = handedSetup] {
      return PaintAndSubmit([&](QPainter &painter, int, const PageSetup &) { PaintPhoto(painter, rect, photo); },
                            setup);
    });
  }
  // The last sheet, with the cells it has.
  if (!cells.isEmpty() && !handSheet())
    return;
  if (!collect())
    return;
  progress.setValue(count);
  if (m_follower->Count(run) == 0)
    return;

  // Every page went: the window follows the printer until it has taken them all; "Annuler"
  // stops waiting (the jobs stay with the spooler, and are followed as "Imprimer"'s).
  const auto waiting = [&] {
    progress.setLabelText((sheets ? QCoreApplication::translate(
                                        "PrintAll", "Les %1 feuilles sont envoyées.\nL'imprimante en a reçu %2 sur %1…")
                                  : QCoreApplication::translate(
                                        "PrintAll", "Les %1 photos sont envoyées.\nL'imprimante en a reçu %2 sur %1…"))
                              .arg(pagesHanded)
                              .arg(pagesHanded - m_follower->Count(run)));
  };
  waiting();
  QEventLoop loop;
  m_runWoken = [&] {
    if (!readNews() || m_follower->Count(run) == 0) {
      loop.quit();
      return;
    }
    waiting();
  };
  QObject::connect(&progress, &QProgressDialog::canceled, &loop, &QEventLoop::quit);
  // A program that quits stops waiting; the jobs stay with the spooler.
  QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &loop, &QEventLoop::quit);
  if (!progress.wasCanceled())
    loop.exec();
  m_runWoken = nullptr;
}
