#pragma once
// The screen correction coefficient as the about page's box reads and shows it.

#include <QLocale>
#include <QString>

// The correction coefficient typed in `text`: read in `locale`, rounded to one decimal (an exact
// half to the even tenth); 1 for a text that is not a finite number.
float CorrectionFromText(const QString &text, const QLocale &locale = QLocale());
// The coefficient as the box shows it: two decimals, the locale's separator.
QString CorrectionText(float correction, const QLocale &locale = QLocale());
