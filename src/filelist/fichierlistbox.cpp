// TFichierListbox: entries, the current line, selection and reports.
#include "filelist/fichierlistbox.h"

#include "filelist/fichierlistboxaccess.h"
#include "widgets/dropsource.h"

#include <QMetaMethod>
#include <QScrollBar>
#include <QThread>

// Keeps the lines, the current line, the anchor of range selections and the reports in step while
// entries come and go. An added entry passes through AddKeyed, which shifts m_current and m_anchor
// and leaves the repaint to a short timer. RemoveLine shifts them for a removal, after which its
// caller repaints and reports. SetActive makes a line current, CheckActive raises ActiveChange and
// UpdateCounts renews the hint. The entry class sits behind a mutex because CreateFichier also
// runs on worker threads.
TFichierListbox::TFichierListbox(QWidget *parent)
    : QAbstractScrollArea(parent),
      m_class(std::make_shared<ClassState>()),
      m_dragSource(new TDropFileSourceW(this)),
      m_channel(std::make_shared<TOpenChannel>()) {
  // Screen readers see the painted lines through the list's own accessible interface.
  InstallFichierListboxAccessible();
  setFocusPolicy(Qt::StrongFocus);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setBackgroundRole(QPalette::Base);
  viewport()->setBackgroundRole(QPalette::Base);
  // The last counts start at 0 and UpdateCounts renews the hint only on a change, so the empty
  // list gets its hint here.
  setToolTip(CountsHint(0, 0));
  m_repaint.setSingleShot(true);
  m_repaint.setInterval(40);
  connect(&m_repaint, &QTimer::timeout, this, [this] {
    UpdateScrollBar();
    viewport()->update();
  });
  // The drag source asks for the files only once a target takes the drop: the selected
  // entries, in line order.
  m_dragSource->OnDrop = [this](TDragType, bool &) {
    m_lines.forEach([this](int, const TFichierLine &line) {
      if (line.Selected)
        m_dragSource->Files.append(line.Entry->Path);
    });
  };
}

TFichierListbox::~TFichierListbox() {
  // Hand-overs can no longer be served: release the workers and wait for them to end.
  m_channel->Close();
  // Every worker is told to stop before the first wait, so that they wind down side by side.
  for (Worker &worker : m_workers)
    worker.Flags->StopRequested.store(true);
  for (Worker &worker : m_workers) {
    if (worker.Thread) {
      worker.Thread->wait();
      delete worker.Thread.data();
    }
  }
}

void TFichierListbox::setAcceptFiles(bool accept) { m_acceptFiles = accept; }

void TFichierListbox::setSortIndex(const TSortIndex &sortIndex) {
  if (sortIndex.Key == m_sortIndex.Key) {
    m_sortIndex = sortIndex;
    return;
  }
  // The new order must be in place before KeyOf makes the keys below. Meanwhile `all` keeps the
  // entries alive and remembers which were selected.
  m_sortIndex = sortIndex;
  std::vector<std::pair<std::shared_ptr<TAbstractListFichier>, bool>> all;
  all.reserve(std::size_t(count()));
  m_lines.forEach([&all](int, const TFichierLine &line) { all.emplace_back(line.Entry, line.Selected); });
  const std::shared_ptr<TAbstractListFichier> current = entryAt(m_current);
  m_lines.clear();
  for (auto &[entry, selected] : all)
    m_lines.insert(entry, KeyOf(*entry), selected);
  // The current line follows its entry to the new place, so the active entry has not changed and
  // nothing is reported.
  m_current = m_lines.indexOf(current.get());
  m_anchor = m_current;
  viewport()->update();
}

void TFichierListbox::setFichierClass(const TlfCLass &fichierClass) {
  std::lock_guard lock(m_class->Mutex);
  m_class->Class = fichierClass;
}

std::shared_ptr<TSRFichier> TFichierListbox::CreateFichier(const QString &folder, const TSearchRecord &found) {
  TlfCLass fichierClass;
  {
    // The lock is held during OnCreateFichier, so its calls never overlap, and the callback must
    // not call setFichierClass, which takes the same non-recursive mutex. The entry is made from a
    // copy of the class once the lock is released.
    std::lock_guard lock(m_class->Mutex);
    if (OnCreateFichier)
      m_class->Class = OnCreateFichier(PathExtension(found.Name));
    fichierClass = m_class->Class;
  }
  return fichierClass.CreateFromSearch(folder, found);
}

std::shared_ptr<TAbstractListFichier> TFichierListbox::entryAt(int index) const {
  if (index < 0 || index >= count())
    return nullptr;
  return m_lines.entryAt(index);
}

TListKey TFichierListbox::KeyOf(const TAbstractListFichier &fichier) const { return m_keys.Make(fichier, m_sortIndex); }

int TFichierListbox::AddFichier(std::shared_ptr<TAbstractListFichier> fichier, bool selected) {
  if (!fichier)
    return 0;
  TListKey key = KeyOf(*fichier);
  return AddKeyed(std::move(fichier), selected, std::move(key));
}

int TFichierListbox::AddKeyed(std::shared_ptr<TAbstractListFichier> fichier, bool selected, TListKey key) {
  if (BeforeLister && !BeforeLister(fichier))
    return 0;
  // A key handed in is used only if it fits the present sort order and collation; otherwise it
  // could not be compared with the keys already listed.
  if (key.Order != m_sortIndex.Key || !key.Collated || !m_keys.SameKind(key.Collated))
    key = KeyOf(*fichier);
  int cur = m_current;
  // The listed entry with the same path leaves the list; whoever still shows it keeps it.
  int b = -1;
  const int i = m_lines.insertReplacing(std::move(fichier), std::move(key), false, b);
  if (b >= 0) {
    if (cur >= b && cur > 0 && cur <= count() - 2)
      --cur;
    if (m_anchor > b)
      --m_anchor;
  }
  if (cur >= i && cur >= 0 && cur < count() - 1)
    ++cur;
  if (m_anchor >= i)
    ++m_anchor;
  m_lines.setSelected(i, selected || i == cur);
  m_current = cur;
  ScheduleRepaint();
  if (count() == 1)
    SetActive(0);
  if (!m_countsDeferred)
    UpdateCounts();
  return i;
}

std::shared_ptr<TAbstractListFichier> TFichierListbox::AddFile(const QString &path) {
  const int listed = IndexOfPath(path);
  if (listed >= 0)
    return entryAt(listed);
  TlfCLass fichierClass;
  {
    std::lock_guard lock(m_class->Mutex);
    fichierClass = m_class->Class;
  }
  std::shared_ptr<TAbstractListFichier> entry = fichierClass.CreateFromPath(path);
  // BeforeLister may refuse the entry; the caller then still gets it, though it is not listed.
  AddFichier(entry, false);
  return entry;
}

void TFichierListbox::ScheduleRepaint() {
  // A running timer is left alone: restarting it would begin the 40 ms afresh, and additions every
  // 10 ms would put off the repaint until they stopped.
  if (!m_repaint.isActive())
    m_repaint.start();
}

void TFichierListbox::RemoveLine(int row) {
  m_lines.removeAt(row);
  if (m_current > row)
    --m_current;
  else if (m_current == row && m_current >= count())
    m_current = count() - 1;
  if (m_anchor >= count() || m_anchor > row)
    m_anchor = std::max(-1, m_anchor - 1);
}

void TFichierListbox::RemoveFichier(const TAbstractListFichier *fichier) {
  const int row = m_lines.indexOf(fichier);
  if (row < 0)
    return;
  if (row == m_current) {
    m_lastActiveSet = false;
    m_lastActive.reset();
  }
  RemoveLine(row);
  UpdateScrollBar();
  viewport()->update();
  UpdateCounts();
  CheckActive();
}

void TFichierListbox::ClearAll() {
  m_lines.clear();
  m_current = -1;
  m_anchor = -1;
  UpdateScrollBar();
  viewport()->update();
  SetActive(-1);
}

void TFichierListbox::RemoveSelected() {
  int smallest = -1;
  for (int row = count() - 1; row >= 0; --row) {
    if (m_lines.isSelected(row)) {
      RemoveLine(row);
      smallest = row;
    }
  }
  UpdateScrollBar();
  viewport()->update();
  if (smallest <= 0)
    SetActive(count() > 0 ? 0 : -1);
  else
    SetActive(smallest - 1);
}

QStringList TFichierListbox::GetFileNames() const {
  QStringList names;
  names.reserve(count());
  m_lines.forEach([&names](int, const TFichierLine &line) { names.append(line.Entry->Path); });
  return names;
}

void TFichierListbox::setItemIndex(int index) {
  m_current = (index >= 0 && index < count()) ? index : -1;
  EnsureVisible(m_current);
  viewport()->update();
}

bool TFichierListbox::isSelected(int index) const { return index >= 0 && index < count() && m_lines.isSelected(index); }

void TFichierListbox::setSelected(int index, bool selected) {
  if (index < 0 || index >= count())
    return;
  m_lines.setSelected(index, selected);
  viewport()->update();
}

void TFichierListbox::SetActive(int index) {
  if (index < -1 || index >= count())
    return;
  m_current = index;
  if (index >= 0) {
    m_lines.setSelected(index, true);
    m_anchor = index;
    EnsureVisible(index);
  }
  viewport()->update();
  // Comes before UpdateCounts because an ActiveChange handler can alter the lines or the selection
  // being counted.
  CheckActive();
  UpdateCounts();
}

void TFichierListbox::CheckActive() {
  // Without a listener no entry is recorded as reported, so one connected later still gets the
  // current entry at the next check.
  const bool reported = isSignalConnected(QMetaMethod::fromSignal(&TFichierListbox::ActiveChange));
  if (m_current < 0 || m_current >= count()) {
    m_current = -1;
    if (m_lastActiveSet && reported) {
      m_lastActiveSet = false;
      m_lastActive.reset();
      emit ActiveChange(nullptr);
    }
    return;
  }
  const std::shared_ptr<TAbstractListFichier> entry = m_lines.entryAt(m_current);
  const bool same = m_lastActiveSet && m_lastActive.lock() == entry;
  if (!same && reported) {
    // Recorded before the signal, so that a handler calling back into the list does not set off
    // the same report again.
    m_lastActiveSet = true;
    m_lastActive = entry;
    emit ActiveChange(entry);
  }
  // The handler may have moved the current line (a kept pasted image clears it).
  if (m_current >= 0 && m_current < count() && !m_lines.isSelected(m_current)) {
    m_lines.setSelected(m_current, true);
    viewport()->update();
  }
}

void TFichierListbox::UpdateCounts() {
  const int lines = count();
  const int selected = selectedCount();
  if (lines != m_lastCount || selected != m_lastSelCount) {
    m_lastCount = lines;
    m_lastSelCount = selected;
    setToolTip(CountsHint(selected, lines));
  }
  emit CountsChange(selected, lines);
}

void TFichierListbox::SelectAll(bool all) {
  m_lines.setAllSelected(all);
  if (!all && m_current >= 0 && m_current < count())
    m_lines.setSelected(m_current, true);
  viewport()->update();
  emit CountsChange(selectedCount(), count());
}
