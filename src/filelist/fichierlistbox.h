#pragma once
// TFichierListbox: the control that shows the program's list of files, one line per file entry,
// and owns those entries (through shared pointers: an entry that leaves the list lives on only
// while something else, such as the print page's current image, still holds it).
//
// It keeps its lines sorted by one sort key (locale-aware, ignoring case, the exact path as the
// last tie-break), never lists a path twice, remembers which entry is active (the entry of the
// focused line) and reports it, reports how many lines there are and how many are selected,
// removes selected lines with the Delete key, lets the user drag the selected files out to other
// programs, accepts files dropped on it, and starts the opening workers (TThreadOpen) that turn
// folders, playlists, dropped or pasted files into entries while the user watches the list fill.
//
// Lines are painted from the sorted store only where they are visible, so a list of a hundred
// thousand files costs nothing to show.
//
// Everything runs on the user-interface thread except OnOpenTestExtension, which workers call
// on their own thread, and OnCreateFichier, which they call on theirs or on this one.
//
// Its public side is what its owners need: the print page and its image commands (the active
// entry, adding and removing one entry, the current line), the list manager's commands (opening,
// clearing, playlists, the preferred folder and playlist), the settings and the program's start.
// How a line gets selected, made active or reported is the box's own business, driven by the
// user's keys and mouse; tests that check one such step alone reach it through
// FichierListboxTestSeam (tests/support/fichierlistboxseam.h).

#include "filelist/fichier.h"
#include "filelist/fichierorder.h"
#include "filelist/threadopen.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QMimeData;
class QThread;
class QUrl;
class TDropFileSourceW;

class TFichierListbox : public QAbstractScrollArea {
  Q_OBJECT

public:
  explicit TFichierListbox(QWidget *parent = nullptr);
  // Stops every running worker and waits for it (serving no more hand-overs).
  ~TFichierListbox() override;

  // ---- Settings ---------------------------------------------------------------------------
  QString PreferredFolder;   // the folder the list manager's "preferred folder" command opens
  QString PreferredPlayList; // the playlist its "preferred playlist" commands open and save
  // Whether files dropped from other programs are taken (default true).
  bool AcceptFiles() const { return m_acceptFiles; }
  void setAcceptFiles(bool accept);
  // The order of the lines (default siAlpha); changing it re-sorts the list.
  const TSortIndex &SortIndex() const { return m_sortIndex; }
  void setSortIndex(const TSortIndex &sortIndex);
  // The height of one line, in pixels (16).
  static constexpr int kItemHeight = 16;

  // ---- Callbacks (set them before opening anything) ----------------------------------------
  // Worker thread: is the file of this bare name wanted? Unset: every file is.
  std::function<bool(const QString &wfilename)> OnOpenTestExtension;
  // Worker or user-interface thread (one call at a time): the entry class for a file of this
  // extension (dot included, letter case
  // unchanged); the answer stays the class of later entries too. Unset: the class set by
  // setFichierClass.
  std::function<TlfCLass(const QString &ext)> OnCreateFichier;
  // May refuse an entry before it is added (AddFichier then answers 0 and changes nothing).
  std::function<bool(const std::shared_ptr<TAbstractListFichier> &bf)> BeforeLister;

  // ---- Entries -----------------------------------------------------------------------------
  // The class with which entries are made (TSRFichier until set). Thread-safe.
  void setFichierClass(const TlfCLass &fichierClass);

  int count() const { return m_lines.count(); }
  // The entry of line `index`; null when out of range.
  std::shared_ptr<TAbstractListFichier> entryAt(int index) const;
  // The line whose entry's Path equals `path` exactly; -1 when none.
  int IndexOfPath(const QString &path) const { return m_lines.indexOfPath(path); }
  // Adds `fichier` at its sorted place; a listed entry with the same path is replaced (its line
  // removed). The line is selected when `selected` or when it becomes the current line. The
  // first line of an empty list becomes active at once. Answers the line, or 0 when BeforeLister
  // refused the entry.
  int AddFichier(std::shared_ptr<TAbstractListFichier> fichier, bool selected);
  // The entry listed for `path`, or a new one made with the current class and added.
  std::shared_ptr<TAbstractListFichier> AddFile(const QString &path);
  // Removes the line that carries `fichier`, if any; then UpdateCounts and CheckActive.
  void RemoveFichier(const TAbstractListFichier *fichier);
  // Removes every line; then SetActive(-1).
  void ClearAll();
  // Removes the selected lines; the line above the first removed one becomes active (the first
  // line when the removal began at the top or nothing was removed).
  void RemoveSelected();
  // Every entry's Path in line order.
  QStringList GetFileNames() const;

  // ---- Current line, selection, reports ----------------------------------------------------
  // The current (focused) line; -1 when none.
  int ItemIndex() const { return m_current; }
  // Moves the focus only: no selection change, no event.
  void setItemIndex(int index);
  bool isSelected(int index) const;
  int selectedCount() const { return m_lines.selectedCount(); }
  // true: every line selected; false: only the current line (if any) stays selected. Then
  // CountsChange; the hint is left as it was.
  void SelectAll(bool all);

  // ---- Opening (each starts a worker and returns at once) ----------------------------------
  void OpenFiles(const QStringList &names);
  // An empty folder means the root of the file system that holds the current folder, walked
  // without entering other mounts (so /proc and /sys are never walked).
  void OpenFolder(const QString &folder);
  void OpenPlayList(const QString &fileName);
  void OpenAll();    // every local disk
  void PasteFiles(); // the clipboard's list of local files (text/uri-list)
  // Writes the lines' paths as a playlist named after `fileName` (extension made ".txt"), with
  // the sort order in its footer. On failure the list and any previous file are unchanged and
  // `error` says why.
  bool SavePlayList(const QString &fileName, const QString &titre, const QString &slogan,
                    QString *error = nullptr) const;
  // Dropped local files: folders are opened whole, ".txt" files read as playlists.
  void DropFiles(const QStringList &paths);
  // Stops every running worker and waits for each to make its end report, serving the hand-overs
  // (and the rest of the user interface) meanwhile. Nothing when no worker runs. Called from a
  // hand-over's signal (OpenEnd among them), it asks the workers to stop and returns at once.
  void Abort();
  // Whether a worker is running.
  bool Running() const;

signals:
  // The active entry changed; null when no line is current.
  void ActiveChange(std::shared_ptr<TAbstractListFichier> actif);
  // Selected-line count and line count, at every update of the counts.
  void CountsChange(int iselcount, int icount);
  // Raised by a worker's hand-overs: start, each folder listed, each entry added, end.
  void OpenStart();
  void OpenFolderFound(const QString &wfolder);
  void OpenFileFound(const QString &wfolder, std::shared_ptr<TAbstractListFichier> sf);
  void OpenEnd(int nb);
  // A file an opening would not read (a playlist above the size limit), with the reason in
  // French. Unless something is connected here, the list tells the user in a message box.
  void OpenRefused(const QString &message);

protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void keyReleaseEvent(QKeyEvent *event) override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dragMoveEvent(QDragMoveEvent *event) override;
  void dropEvent(QDropEvent *event) override;
  void focusInEvent(QFocusEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;
  // Empties the drag source's files and runs the drag (returns when the drag is over).
  virtual void StartDragOut();

private:
  friend struct FichierListboxTestSeam;

  // Distance the pointer travels with a button held before a drag-out starts.
  static constexpr int kDragThreshold = 10;

  // Makes an entry with the current class, as a worker does (worker thread too).
  std::shared_ptr<TSRFichier> CreateFichier(const QString &folder, const TSearchRecord &found);
  void setSelected(int index, bool selected);
  // Makes line `index` current and selected (-1: no current line), then CheckActive and
  // UpdateCounts. Out of range (below -1 or not below count()): nothing.
  void SetActive(int index);
  // Reports the current line's entry through ActiveChange when it differs from the last one
  // reported (null when there is no current line); the current line is then selected.
  void CheckActive();
  // Sets the hint when the counts changed; raises CountsChange always.
  void UpdateCounts();
  // Whether `data` carries local files this list would take, and their taking.
  bool CanAcceptDrop(const QMimeData *data) const;
  void AcceptDrop(const QMimeData *data);

  struct Worker {
    std::shared_ptr<TOpenFlags> Flags;
    QPointer<QThread> Thread;
  };
  struct ClassState {
    std::mutex Mutex;
    TlfCLass Class;
  };

  int AddKeyed(std::shared_ptr<TAbstractListFichier> fichier, bool selected, TListKey key);
  TListKey KeyOf(const TAbstractListFichier &fichier) const;
  void StartWorker(TOpenMode mode, const QStringList &inputs);
  void WorkerEnded(const std::shared_ptr<TOpenFlags> &flags, int total);
  int RowAt(const QPoint &pos) const;
  void EnsureVisible(int row);
  void UpdateScrollBar();
  void MoveCurrent(int row, Qt::KeyboardModifiers modifiers);
  void SelectRange(int from, int to);
  void RemoveLine(int row);
  // Repaints soon rather than at once: a walk adds lines far faster than anyone can read them.
  void ScheduleRepaint();

  // The settings the program keeps as they are made: entries a worker adds are not selected,
  // the Delete key removes the selected lines.
  bool SelectionnerOuverts = false;
  bool KeyDelete = true;
  TFichierOrder m_lines;
  TKeyMaker m_keys;
  TSortIndex m_sortIndex = siAlpha;
  std::shared_ptr<ClassState> m_class;
  int m_current = -1;
  int m_anchor = -1;
  int m_lastCount = 0;
  int m_lastSelCount = 0;
  bool m_lastActiveSet = false;
  std::weak_ptr<TAbstractListFichier> m_lastActive;
  bool m_acceptFiles = true;
  QPoint m_downPoint;
  bool m_dragStarted = false;
  bool m_aborting = false;
  int m_handOverDepth = 0;       // inside a worker's hand-over (the worker waits for it)
  bool m_countsDeferred = false; // adding a worker's batch: the counts are reported after it
  TDropFileSourceW *m_dragSource;
  QTimer m_repaint;
  std::shared_ptr<TOpenChannel> m_channel;
  std::vector<Worker> m_workers;
};

Q_DECLARE_METATYPE(std::shared_ptr<TAbstractListFichier>)
