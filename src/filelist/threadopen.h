#pragma once
// The opening worker: expands files, folders (with their sub-folders), playlists, every local
// disk, a pasted file list or dropped files into file entries on its own thread, and hands the
// entries and the folders it lists over to the list's thread through a TOpenChannel in small
// batches (at most kBatchFiles entries, or what a few milliseconds of walking found). While one
// batch is being added there, the worker goes on walking and gathers the next; it waits for the
// batch before it hands over another, so hand-overs keep the order of the walk, and the start,
// refusal and end hand-overs come after every batch found before them. A hand-over that throws
// ends the walk as a stop does; the end hand-over is still made.
//
// On the worker's thread it calls only TestExtension (is this bare file name wanted?) and
// CreateFichier (make the entry), and makes each entry's sort key. In the orders made from the
// path alone the worker makes the path and its key only, and the entry is made on the list's
// thread as it is added (CreateFichier is called there): the two threads share a long walk's
// work. Symbolic links to folders are
// never entered; hidden files are listed; a stop request is honoured at every check and the end
// hand-over still reports the count reached. A worker runs once and is then released.

#include "filelist/fichier.h"
#include "filelist/fichierorder.h"
#include "filelist/openchannel.h"

#include <QStringList>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class QThread;

// omMount: one folder walked without leaving the file system it lives on.
enum class TOpenMode { omFiles, omFolder, omPlayList, omDrives, omClipboard, omDrop, omMount };

// What a worker serves. The hand-overs run on the channel's thread while the worker waits; an
// empty function is skipped.
struct TOpenHandlers {
  // Worker thread.
  std::function<bool(const QString &name)> TestExtension;
  std::function<std::shared_ptr<TSRFichier>(const QString &folder, const TSearchRecord &found)> CreateFichier;
  // Hand-overs.
  std::function<void()> Start;
  std::function<void(const QString &folder)> FolderFound;
  std::function<void(const QString &folder, const std::shared_ptr<TSRFichier> &entry, TListKey key)> FileFound;
  // Run once after the entries of a batch have been handed to FileFound.
  std::function<void()> FilesFound;
  std::function<void(int total)> End;
  // A file the worker would not read, with the reason in French (a playlist that is too large).
  std::function<void(const QString &message)> Refused;
  // The order the list sorts by, so that keys are made on the worker's thread.
  TSortIndex SortIndex;
};

// Flags shared by a worker and whoever started it; plain atomics, no lock.
struct TOpenFlags {
  std::atomic<bool> StopRequested{false};
  std::atomic<bool> Running{false};
};

// Paths that come from a drop, the clipboard or a file dialog are names as they are written;
// only playlist lines are patterns. File names are kept as their bytes (core/localfile.h).
// Names longer than this, in a drop or on the clipboard, are skipped.
inline constexpr int kMaxDroppedName = 65530;

class TThreadOpen {
public:
  // A batch is handed over once it holds this many entries, or once this long has passed since
  // its first entry was found.
  static constexpr std::size_t kBatchFiles = 256;
  static constexpr std::chrono::milliseconds kBatchTime{5};
  // How many batches may wait to be added while the worker goes on: enough that neither thread
  // waits for the other batch by batch.
  static constexpr std::size_t kBatchesAhead = 4;

  // Makes a worker and starts it at once on a thread of its own. The returned thread deletes
  // itself (and the worker) once it has finished; join it with QThread::wait().
  // `inputs`: the paths (omFiles), the folder (omFolder), the playlist file (omPlayList), the
  // pasted (omClipboard) or dropped (omDrop) paths, the folder (omMount); nothing for omDrives.
  static QThread *Start(TOpenMode mode, const QStringList &inputs, TOpenHandlers handlers,
                        std::shared_ptr<TOpenChannel> channel, std::shared_ptr<TOpenFlags> flags);

  TThreadOpen(TOpenMode mode, const QStringList &inputs, TOpenHandlers handlers, std::shared_ptr<TOpenChannel> channel,
              std::shared_ptr<TOpenFlags> flags);
  // The whole walk, on the calling thread (Start calls it on the worker's thread).
  void Run();

  // Adds the files `pattern` names: a file, or a wildcard in the name part (with `literal`, the
  // name part is a name, "*" and "?" included); with `recurse`, folders met are entered (a
  // pattern naming a folder opens it whole), and the walk stays on the file system of the first
  // folder it enters, or on `device` when it is not zero. /proc, /sys and /dev are never
  // listed. Answers the number of files handed over.
  int ListPath(const QString &pattern, bool recurse, quint64 device = 0, bool literal = false);
  // Lists every pattern of a playlist file (no folder entered); a file that cannot be read adds
  // nothing.
  void LoadPlayList(const QString &fileName);

  int Total() const { return m_total; }

private:
  bool Stopping() const { return m_handOverFailed || m_flags->StopRequested.load(std::memory_order_relaxed); }
  // Hands the batch over first, so that hand-overs keep the order of the walk.
  void HandOver(std::function<void()> call);
  // A file found (with its entry) or a folder listed (no entry).
  struct FoundItem {
    QString Folder;
    std::shared_ptr<TSRFichier> Entry;
    TListKey Key;
    // A file whose entry is made where it is added (Entry null until then).
    TSearchRecord Record;
    bool File = false;
  };
  struct Batch {
    std::vector<FoundItem> Items;
    int Files = 0;
    int Delivered = 0; // files added; written on the list's thread
  };
  // A new item at the end of the batch being gathered; Flush(false) once it is filled.
  FoundItem &NewItem(const QString &folder, bool file);
  // Hands the batch over when it is full or old enough (`force`: whatever it holds), once fewer
  // than kBatchesAhead batches wait to be added.
  void Flush(bool force);
  // Waits until at most `pending` batches handed over wait to be added.
  void WaitForBatches(std::size_t pending);
  // Makes the entry of one file found and queues it, unless it is not wanted. Answers whether
  // it counts.
  bool TakeFile(const QString &folder, const TSearchRecord &match);

  TOpenMode m_mode;
  QStringList m_inputs;
  TOpenHandlers m_handlers;
  std::shared_ptr<TOpenChannel> m_channel;
  std::shared_ptr<TOpenFlags> m_flags;
  std::unique_ptr<TKeyMaker> m_keys;     // made on the worker's thread
  std::unique_ptr<TFolderNames> m_names; // while a playlist is read
  QString m_currentFolder;
  int m_total = 0;
  std::vector<FoundItem> m_batch;
  int m_batchFiles = 0;
  // Handed over, maybe not added yet, oldest first.
  std::deque<std::pair<std::shared_ptr<Batch>, std::shared_ptr<TOpenChannel::Completion>>> m_sent;
  int m_dropped = 0; // entries found but not added, because of a stop
  // A hand-over failed (it threw, or the channel closed): the walk ends as after a stop.
  bool m_handOverFailed = false;
  std::chrono::steady_clock::time_point m_batchStart;
};

// The mount points of the local disk file systems (not network, removable, loop, squashfs or
// pseudo file systems), from /proc/self/mountinfo.
QStringList LocalDiskMounts();
// The same from the text of a mountinfo file.
QStringList LocalDiskMountsFrom(const QByteArray &mountinfo);
