// TFichierListbox: starting, serving and stopping the opening workers.
#include "filelist/fichierlistbox.h"

#include "core/localfile.h"
#include "filelist/playlistwriter.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMetaMethod>
#include <QStorageInfo>
#include <QThread>

namespace {

// Marks the time spent inside a worker's hand-over, however it ends.
class HandOverScope {
public:
  explicit HandOverScope(int &depth) : m_depth(depth) { ++m_depth; }
  ~HandOverScope() { --m_depth; }
  HandOverScope(const HandOverScope &) = delete;
  HandOverScope &operator=(const HandOverScope &) = delete;

private:
  int &m_depth;
};

} // namespace

void TFichierListbox::StartWorker(TOpenMode mode, const QStringList &inputs) {
  auto flags = std::make_shared<TOpenFlags>();
  TOpenHandlers handlers;
  handlers.TestExtension = OnOpenTestExtension;
  handlers.CreateFichier = [this](const QString &folder, const TSearchRecord &found) {
    return CreateFichier(folder, found);
  };
  // The hand-overs run on this thread and only while the channel is open, that is while this
  // list exists.
  handlers.Start = [this] {
    const HandOverScope scope(m_handOverDepth);
    emit OpenStart();
  };
  handlers.FolderFound = [this](const QString &folder) {
    const HandOverScope scope(m_handOverDepth);
    emit OpenFolderFound(folder);
  };
  // A batch of entries: each is added at its sorted place, the counts are reported once after.
  handlers.FileFound = [this](const QString &folder, const std::shared_ptr<TSRFichier> &entry, TListKey key) {
    const HandOverScope scope(m_handOverDepth);
    m_countsDeferred = true;
    AddKeyed(entry, SelectionnerOuverts, std::move(key));
    emit OpenFileFound(folder, entry);
  };
  handlers.FilesFound = [this] {
    const HandOverScope scope(m_handOverDepth);
    m_countsDeferred = false;
    UpdateCounts();
  };
  // OpenEnd's handlers run inside the hand-over too: an Abort() there must not wait for the
  // other workers, whose hand-overs cannot be served until this one returns.
  handlers.End = [this, flags](int total) {
    const HandOverScope scope(m_handOverDepth);
    WorkerEnded(flags, total);
  };
  handlers.Refused = [this](const QString &message) {
    const HandOverScope scope(m_handOverDepth);
    if (isSignalConnected(QMetaMethod::fromSignal(&TFichierListbox::OpenRefused))) {
      emit OpenRefused(message);
      return;
    }
    // Not modal: the worker goes on with the other names meanwhile.
    auto *box = new QMessageBox(QMessageBox::Warning, window()->windowTitle(), message, QMessageBox::Ok, this);
    box->setTextFormat(Qt::PlainText); // the names it gives are not markup
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
  };
  handlers.SortIndex = m_sortIndex;
  QThread *thread = TThreadOpen::Start(mode, inputs, std::move(handlers), m_channel, flags);
  m_workers.push_back(Worker{flags, thread});
}

void TFichierListbox::WorkerEnded(const std::shared_ptr<TOpenFlags> &flags, int total) {
  std::erase_if(m_workers, [&flags](const Worker &w) { return w.Flags == flags; });
  emit OpenEnd(total);
}

bool TFichierListbox::Running() const {
  for (const Worker &worker : m_workers)
    if (worker.Flags->Running.load())
      return true;
  return false;
}

void TFichierListbox::OpenFiles(const QStringList &names) { StartWorker(TOpenMode::omFiles, names); }

void TFichierListbox::OpenFolder(const QString &folder) {
  if (folder.isEmpty()) {
    const QString root = QStorageInfo(QDir::currentPath()).rootPath();
    StartWorker(TOpenMode::omMount, {root.isEmpty() ? QDir::rootPath() : root});
    return;
  }
  StartWorker(TOpenMode::omFolder, {folder});
}

bool TFichierListbox::SavePlayList(const QString &fileName, const QString &titre, const QString &slogan,
                                   QString *error) const {
  const QByteArray bytes =
      PlayListBytes(GetFileNames(), titre, slogan, m_sortIndex.Description, QDateTime::currentDateTime());
  return WritePlayListFile(PlayListFileName(fileName), bytes, error);
}

void TFichierListbox::OpenPlayList(const QString &fileName) { StartWorker(TOpenMode::omPlayList, {fileName}); }

void TFichierListbox::OpenAll() { StartWorker(TOpenMode::omDrives, {}); }

void TFichierListbox::PasteFiles() {
  // The clipboard belongs to this thread: its list of files is read here, the worker expands it.
  StartWorker(TOpenMode::omClipboard, localFilesFromMimeData(QGuiApplication::clipboard()->mimeData()));
}

void TFichierListbox::DropFiles(const QStringList &paths) { StartWorker(TOpenMode::omDrop, paths); }

void TFichierListbox::Abort() {
  if (m_workers.empty() || m_aborting)
    return;
  m_aborting = true;
  for (Worker &worker : m_workers)
    worker.Flags->StopRequested.store(true);
  // Called from a hand-over (an OpenEnd handler included), the worker waits for this very call
  // and the others' hand-overs wait for it to return: they all stop on their own after it.
  if (m_handOverDepth > 0) {
    m_aborting = false;
    return;
  }
  // Every worker ends with a hand-over that removes it from m_workers; keep serving them.
  while (!m_workers.empty())
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  m_aborting = false;
}
