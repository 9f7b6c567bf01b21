#pragma once
// The file dialogs' filters, written as the program writes them.

#include <QString>
#include <QStringList>

// Qt's name filters for a filter written as "description|patterns" pairs.
QStringList NameFiltersOf(const QString &filter);
