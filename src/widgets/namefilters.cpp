/*
 * Splits the filter at its bars and rewrites each pair: "Text|*.txt;*.md" becomes "Text (*.txt
 * *.md)".
 */
#include "widgets/namefilters.h"

QStringList NameFiltersOf(const QString &filter) {
  QStringList filters;
  const QStringList parts = filter.split(QLatin1Char('|'));
  // A last part without a partner is dropped, so an empty filter gives an empty list.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString &p : patterns)
      p = p.trimmed();
    const QString description = parts[i].trimmed();
    filters.append(description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
  }
  return filters;
}
