// libFuzzer entry point: arbitrary bytes as a portable preference file. The store is walked
// as the program walks it (keys, values of every kind); a value written back must read back
// unchanged and keep the file's lines intact. Any crash, leak or sanitizer report is a fault.
#include "prefs/inifile.h"
#include "prefs/inipreferencesman.h"

#include <cstddef>
#include <cstdint>

namespace {

void Check(bool condition) {
  if (!condition)
    __builtin_trap();
}

void WalkKey(TIniPreferencesMan &store, int depth) {
  QStringList names;
  store.GetValueNames(names);
  for (const QString &name : std::as_const(names).first(qMin<qsizetype>(names.size(), 64))) {
    QString text;
    bool flag = false;
    qint32 number = 0;
    double real = 0;
    store.ReadString(name, text);
    store.ReadBool(name, flag);
    store.ReadInteger(name, number);
    store.ReadFloat(name, real);
    if (name.contains(QLatin1Char('=')))
      continue; // such a name never finds its own line
    const qsizetype lines = store.Lines().size();
    const QString changed = text + QStringLiteral("\r\n\n[x]\r");
    Check(store.WriteString(name, changed));
    QString back;
    Check(store.ReadString(name, back) && back == changed);
    Check(store.Lines().size() == lines);
  }
  if (depth >= 2)
    return;
  QStringList keys;
  store.GetKeyNames(keys);
  for (const QString &key : std::as_const(keys).first(qMin<qsizetype>(keys.size(), 8))) {
    store.OpenKey(key, false);
    WalkKey(store, depth + 1);
    store.CloseKey();
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
  const QStringList lines = DecodeIniLines(bytes);
  for (const QString &line : lines) {
    Check(!line.contains(QLatin1Char('\r')) && !line.contains(QLatin1Char('\n')));
    Check(UnescapeIniValue(EscapeIniValue(line)) == line);
  }
  const QString text = QString::fromUtf8(bytes);
  Check(UnescapeIniValue(EscapeIniValue(text)) == text);
  TIniPreferencesMan store(lines, QStringLiteral(","));
  WalkKey(store, 0);
  // What the walk wrote keeps the file's lines when it is written and read back.
  Check(DecodeIniLines(EncodeIniLines(store.Lines())) == store.Lines());
  return 0;
}
