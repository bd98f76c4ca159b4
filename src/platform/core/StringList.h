// Lists of texts: lines, comma text with quoting, and Name=Value entries. The list itself is a QStringList.
#pragma once

#include <QStringList>

// Splits at CR LF, CR and LF. A final line break starts no further line.
QStringList SplitLines(const QString& text);
// Ends every line with CR LF.
QString JoinLines(const QStringList& lines);

// Encloses the text in quotes and doubles those inside it.
QString QuotedStr(const QString& text, QChar quote = u'"');
// Reads the quoted text that starts at position, and moves position behind it.
QString ExtractQuotedStr(const QString& text, qsizetype& position, QChar quote = u'"');

// Items may be quoted. Unless strict, blanks and control characters also end an item that is not.
QStringList SplitCommaText(const QString& text, QChar delimiter = u',', bool strict = false);
QString JoinCommaText(const QStringList& items, QChar delimiter = u',');

// Names compare without case; an entry without "=" has neither name nor value.
QString NameOfEntry(const QString& entry);
QString ValueOfEntry(const QString& entry);
int IndexOfName(const QStringList& list, const QString& name);
QString GetValue(const QStringList& list, const QString& name);
// An empty value removes the entry.
void SetValue(QStringList& list, const QString& name, const QString& value);
