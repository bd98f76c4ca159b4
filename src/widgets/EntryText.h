// Shows the text of dictionary entries, in which a word in braces is a link to that word's entry.
#pragma once

#include "platform/core/Color.h"
#include "platform/core/FontStyle.h"

#include <QTextBrowser>

#include <functional>

struct TDictionaryEntry;

class TEntryText : public QTextBrowser
{
public:
    explicit TEntryText(QWidget* parent);

    // Returns the targets of the text's links in their order, each once.
    QStringList SetMarkedText(const QString& text, bool append = false);
    // Adds a line for each target: the word in that style and colour, its grammar and its entry.
    void AppendLinkedEntries(const QStringList& targets, TFontStyles style, TColor color = clNone);
    int TextHeight(int width) const;

    std::function<void(const QString& target)> OnLink;

private:
    void Append(const QString& text, const QTextCharFormat& format);
};

// In the translation language.
QString EntryTextOf(const TDictionaryEntry& entry);
