#include "prefs/regpreferencesman.h"

#include "core/localfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <atomic>
#include <cstdio>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#include <climits>
#endif

namespace {

QString FindName(const QStringList &names, const QString &name) {
  for (const QString &candidate : names) {
    if (candidate.size() == name.size() && candidate.compare(name, Qt::CaseInsensitive) == 0 &&
        candidate != TRegPreferencesMan::kKeyMarker) {
      return candidate;
    }
  }
  return QString();
}

// Value names in the order a reader of numbered lists expects: "String2" before "String10".
void SortNaturally(QStringList &names) {
  auto key = [](const QString &s) {
    qsizetype digits = s.size();
    while (digits > 0 && s.at(digits - 1).isDigit()) {
      --digits;
    }
    return std::make_tuple(s.left(digits).toLower(), s.size() - digits, s.mid(digits), s);
  };
  std::sort(names.begin(), names.end(), [&key](const QString &a, const QString &b) { return key(a) < key(b); });
}

#ifndef Q_OS_WIN
// The name under which a save keeps the previous settings file until the new one reads back
// whole, beside the file QSettings writes.
constexpr char kKeptSuffix[] = ".ancien";

// The file QSettings writes for the settings file `name`: when `name` is a link (a dotfile
// manager's), QSettings replaces the file at its end, link after link, and leaves the link.
QByteArray SettingsTarget(const QByteArray &name) {
  QByteArray target = name;
  for (int depth = 0; depth < 40; ++depth) {
    char buffer[PATH_MAX];
    const ssize_t size = readlink(target.constData(), buffer, sizeof buffer);
    if (size < 0 || size_t(size) >= sizeof buffer)
      return target;
    QByteArray next(buffer, size);
    const qsizetype slash = target.lastIndexOf('/');
    if (!next.startsWith('/') && slash >= 0)
      next.prepend(target.left(slash + 1));
    target = next;
  }
  return name; // links in a loop: QSettings writes the name itself
}

bool SameFile(const QByteArray &a, const QByteArray &b) {
  struct stat sa {};
  struct stat sb {};
  return stat(a.constData(), &sa) == 0 && stat(b.constData(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// Puts the copy kept beside `file` back in its place. True when there was one.
bool TakeBackKeptCopy(const QByteArray &file) {
  const QByteArray kept = file + kKeptSuffix;
  struct stat info {};
  if (lstat(kept.constData(), &info) != 0 || !S_ISREG(info.st_mode) || rename(kept.constData(), file.constData()) != 0)
    return false;
  // Two names of one file stay both through a rename: the kept one is not needed then.
  unlink(kept.constData());
  return true;
}
#endif

} // namespace

std::unique_ptr<QSettings> TUserSettingsLocation::Open(const QString &title) const {
  const auto open = [this, &title] {
    if (m_configFolder.isEmpty()) {
      return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Orvanel"),
                                         title);
    }
    return std::make_unique<QSettings>(m_configFolder + QStringLiteral("/Orvanel/") + title + QStringLiteral(".conf"),
                                       QSettings::IniFormat);
  };
  std::unique_ptr<QSettings> settings = open();
#ifndef Q_OS_WIN
  // A copy still kept beside the file is the last good one of a save cut off before its check
  // (a crash, a power cut): the file itself may have been cut, and the copy takes its place
  // before anything is read from it.
  if (TakeBackKeptCopy(SettingsTarget(EncodeLocalName(settings->fileName())))) {
    settings.reset();
    settings = open();
  }
#endif
  return settings;
}

TRegPreferencesMan::TRegPreferencesMan(const TUserSettingsLocation &location, const QString &title, bool canCreate)
    : m_settings(location.Open(title)) {
  OpenKey(QString(), canCreate);
}

TRegPreferencesMan::~TRegPreferencesMan() = default;

void TRegPreferencesMan::EnterCurrentKey() {
  if (!m_path.isEmpty()) {
    m_settings->beginGroup(m_path.join(QLatin1Char('/')));
  }
}

void TRegPreferencesMan::LeaveCurrentKey() {
  if (!m_path.isEmpty()) {
    m_settings->endGroup();
  }
}

void TRegPreferencesMan::TidyMarker() {
  if (m_path.isEmpty()) {
    return;
  }
  EnterCurrentKey();
  QStringList keys = m_settings->childKeys();
  const bool marked = keys.removeAll(kKeyMarker) > 0;
  const bool holdsSomething = !keys.isEmpty() || !m_settings->childGroups().isEmpty();
  if (holdsSomething && marked) {
    m_settings->remove(kKeyMarker);
  } else if (!holdsSomething && !marked) {
    m_settings->setValue(kKeyMarker, QString());
  }
  LeaveCurrentKey();
}

const QStringList &TRegPreferencesMan::ChildGroups(const QStringList &path) {
  if (!m_groupsKnown || m_groupsPath != path) {
    if (!path.isEmpty()) {
      m_settings->beginGroup(path.join(QLatin1Char('/')));
    }
    m_groups = m_settings->childGroups();
    if (!path.isEmpty()) {
      m_settings->endGroup();
    }
    m_groupsPath = path;
    m_groupsKnown = true;
  }
  return m_groups;
}

void TRegPreferencesMan::RemoveMarker() {
  EnterCurrentKey();
  if (m_settings->contains(kKeyMarker)) {
    m_settings->remove(kKeyMarker);
  }
  LeaveCurrentKey();
}

bool TRegPreferencesMan::OpenKey(const QString &name, bool canCreate) {
  // The current key's names are already as stored: only the new ones are looked up.
  const QStringList wanted = name.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
  QStringList resolved = m_path;
  qsizetype firstCreated = -1;
  for (const QString &part : wanted) {
    if (firstCreated < 0) {
      const QString stored = FindName(ChildGroups(resolved), part);
      if (!stored.isEmpty()) {
        resolved.append(stored);
        continue;
      }
      if (!canCreate) {
        return false;
      }
      firstCreated = resolved.size();
      // The key the new one is made in gains it.
      m_groups.append(part);
    }
    resolved.append(part);
  }
  if (firstCreated >= 0) {
    // The new key holds nothing yet: its marker keeps it. The key it was made in holds it.
    m_path = resolved;
    EnterCurrentKey();
    m_settings->setValue(kKeyMarker, QString());
    LeaveCurrentKey();
    m_path = resolved.first(firstCreated);
    RemoveMarker();
  }
  m_path = resolved;
  return true;
}

bool TRegPreferencesMan::CloseKey() {
  // The parent of a key that exists exists too.
  if (!m_path.isEmpty()) {
    m_path.removeLast();
  }
  return true;
}

bool TRegPreferencesMan::GetValueNames(QStringList &list) {
  EnterCurrentKey();
  QStringList names = m_settings->childKeys();
  LeaveCurrentKey();
  names.removeAll(kKeyMarker);
  SortNaturally(names);
  list.append(names);
  return true;
}

bool TRegPreferencesMan::GetKeyNames(QStringList &list) {
  EnterCurrentKey();
  QStringList names = m_settings->childGroups();
  LeaveCurrentKey();
  SortNaturally(names);
  list.append(names);
  return true;
}

QString TRegPreferencesMan::FindValue(const QString &name) {
  EnterCurrentKey();
  const QString stored = FindName(m_settings->childKeys(), name);
  LeaveCurrentKey();
  return stored;
}

bool TRegPreferencesMan::WriteValue(const QString &name, const QVariant &value) {
  if (name.isEmpty() || name.toLower() == kKeyMarker) {
    return false;
  }
  const QString stored = FindValue(name);
  EnterCurrentKey();
  m_settings->setValue(stored.isEmpty() ? name : stored, value);
  LeaveCurrentKey();
  // The key now holds a value: its marker, if any, has done its work.
  RemoveMarker();
  return m_settings->status() == QSettings::NoError;
}

bool TRegPreferencesMan::WriteString(const QString &name, const QString &value) { return WriteValue(name, value); }

bool TRegPreferencesMan::ReadString(const QString &name, QString &value) {
  const QString stored = FindValue(name);
  if (stored.isEmpty()) {
    return false;
  }
  EnterCurrentKey();
  value = m_settings->value(stored).toString();
  LeaveCurrentKey();
  return true;
}

bool TRegPreferencesMan::DeleteValue(const QString &name) {
  const QString stored = FindValue(name);
  if (stored.isEmpty()) {
    return false;
  }
  EnterCurrentKey();
  m_settings->remove(stored);
  LeaveCurrentKey();
  TidyMarker();
  return true;
}

bool TRegPreferencesMan::WriteBool(const QString &name, bool value) { return WriteValue(name, value ? 1 : 0); }

bool TRegPreferencesMan::ReadBool(const QString &name, bool &value) {
  qint32 number = 0;
  if (!ReadInteger(name, number)) {
    return false;
  }
  // Only 0 and 1 are Booleans; any other number leaves the caller's value as it was.
  if (number == 0 || number == 1) {
    value = number == 1;
  }
  return true;
}

bool TRegPreferencesMan::WriteInteger(const QString &name, qint32 value) { return WriteValue(name, value); }

bool TRegPreferencesMan::ReadInteger(const QString &name, qint32 &value) {
  QString text;
  if (!ReadString(name, text)) {
    return false;
  }
  bool ok = false;
  const int number = text.trimmed().toInt(&ok, 10);
  if (ok) {
    value = number;
  }
  return ok;
}

bool TRegPreferencesMan::WriteFloat(const QString &name, double value) {
  // Seventeen significant digits give the double back exactly, whatever the user's locale.
  return WriteValue(name, QString::number(value, 'g', 17));
}

bool TRegPreferencesMan::ReadFloat(const QString &name, double &value) {
  QString text;
  if (!ReadString(name, text)) {
    return false;
  }
  bool ok = false;
  const double number = QLocale::c().toDouble(text.trimmed(), &ok);
  if (ok) {
    value = number;
  }
  return ok;
}

bool TRegPreferencesMan::Flush(QString *error) {
  QString reason;
#ifdef Q_OS_WIN
  m_settings->sync();
#else
  // QSettings writes its file through a buffer and does not see the last block fail (a full
  // disk): the old file is kept under a second name (a hard link, which takes no room), the new
  // one read back under a third, and when it lost anything the old one takes its place again.
  // The kept copy goes only once the new file read back whole. All of it happens beside the
  // file QSettings writes, the target of the user's link when the settings file is one.
  const QByteArray file = SettingsTarget(EncodeLocalName(m_settings->fileName()));
  const QByteArray kept = file + kKeptSuffix;
  // A copy still kept is the last good file of a save that never came to its check.
  TakeBackKeptCopy(file);
  const bool existed = access(file.constData(), F_OK) == 0;
  const bool keeping = existed && link(file.constData(), kept.constData()) == 0;
  m_settings->sync();
  // A write that failed before its end replaced nothing: the file is still the kept one.
  const bool wrote = m_settings->status() == QSettings::NoError;
  const bool whole = wrote ? WrittenWhole(file) : !keeping || SameFile(file, kept) || WrittenWhole(file);
  if (!whole) {
    if (wrote)
      reason = QCoreApplication::translate("TRegPreferencesMan", "écriture incomplète (disque plein ?)");
    if (keeping)
      TakeBackKeptCopy(file);
    else if (!existed && wrote) // a first file, cut: none at all, as before
      unlink(file.constData());
  } else if (keeping) {
    unlink(kept.constData());
  }
#endif
  if (reason.isEmpty() && m_settings->status() != QSettings::NoError)
    reason = m_settings->status() == QSettings::AccessError
                 ? QCoreApplication::translate("TRegPreferencesMan", "accès refusé")
                 : QCoreApplication::translate("TRegPreferencesMan", "contenu illisible");
  if (reason.isEmpty())
    return true;
  if (error)
    *error = m_settings->fileName() + QStringLiteral(" : ") + reason;
  return false;
}

bool TRegPreferencesMan::WrittenWhole([[maybe_unused]] const QByteArray &file) {
#ifdef Q_OS_WIN
  return true;
#else
  // Read under a name of its own: QSettings would answer a file it knows from its memory.
  static std::atomic<int> reads{0};
  const QByteArray alias = file + ".relu-" + QByteArray::number(qint64(getpid())) + '-' + QByteArray::number(++reads);
  if (link(file.constData(), alias.constData()) != 0)
    return access(file.constData(), F_OK) == 0; // nothing to compare with, but a file
  bool same = true;
  {
    QSettings back(DecodeLocalName(alias), QSettings::IniFormat);
    const QStringList keys = m_settings->allKeys();
    same = back.status() == QSettings::NoError && back.allKeys().size() == keys.size();
    for (qsizetype i = 0; same && i < keys.size(); ++i)
      same = back.contains(keys[i]) && back.value(keys[i]).toString() == m_settings->value(keys[i]).toString();
  }
  unlink(alias.constData());
  return same;
#endif
}

QString ReadRegistryString(const TUserSettingsLocation &location, const QString &title, const QString &name) {
  const std::unique_ptr<QSettings> settings = location.Open(title);
  const QString stored = FindName(settings->childKeys(), name);
  return stored.isEmpty() ? QString() : settings->value(stored).toString();
}

bool DeleteRegistryPrefs(const TUserSettingsLocation &location, const QString &title) {
#ifdef Q_OS_WIN
  if (location.ConfigFolder().isEmpty()) {
    QSettings orvanel(QStringLiteral("HKEY_CURRENT_USER\\Software\\Orvanel"), QSettings::NativeFormat);
    orvanel.remove(title);
    orvanel.sync();
    if (!orvanel.childGroups().isEmpty() || !orvanel.childKeys().isEmpty()) {
      return orvanel.status() == QSettings::NoError;
    }
    QSettings software(QStringLiteral("HKEY_CURRENT_USER\\Software"), QSettings::NativeFormat);
    software.remove(QStringLiteral("Orvanel"));
    software.sync();
    return software.status() == QSettings::NoError;
  }
#endif
  const QString fileName = location.Open(title)->fileName();
  if (QFileInfo::exists(fileName) && !QFile::remove(fileName)) {
    return false;
  }
  // The "Orvanel" folder goes only when nothing else is left in it.
  const QString folder = QFileInfo(fileName).absolutePath();
  QDir dir(folder);
  if (!dir.exists() || !dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
    return true;
  }
  return QDir().rmdir(folder);
}
