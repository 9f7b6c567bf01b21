#pragma once
// The stamp the program writes at the top of its ini file: the empty section, the product's
// version, the time of the save and the executable's path. The version comes from the name and
// version the build declares (EXPECTED_NAME, EXPECTED_VERSION, given to every test).

#include <QRegularExpression>
#include <QString>
#include <QStringList>

// The value of the "Version" line.
inline QString IniVersion() { return QStringLiteral(EXPECTED_NAME " " EXPECTED_VERSION " fr de Orvanel"); }

// How the first four lines of a saved ini file differ from the stamp, the executable being
// `exePath`; empty when they do not.
inline QString IniStampMismatch(const QStringList &lines, const QString &exePath) {
  static const QRegularExpression saved(
      QStringLiteral("^Dernière Sauvegarde=\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d$"));
  const QStringList expected{QStringLiteral("[]"), QStringLiteral("Version=") + IniVersion(), QString(),
                             QStringLiteral("ExeName=") + exePath};
  for (int i = 0; i < expected.size(); ++i) {
    const bool matches = i == 2 ? saved.match(lines.value(i)).hasMatch() : lines.value(i) == expected[i];
    if (!matches)
      return QStringLiteral("line %1: \"%2\"").arg(i + 1).arg(lines.value(i));
  }
  return {};
}
