// Word lists for a phone application: one JSON file a word folder, with each word's translation and example
// sentences. The layout is fixed, one key or bracket a line, since the application reads it line by line.
#pragma once

#include <QString>

#include <string>
#include <utility>
#include <vector>

class TPlanNode;

struct TWordListEntry
{
    int ID = 0;
    QString Word;
    QString Translation;
    // Each sentence in the course language with its translation.
    std::vector<std::pair<QString, QString>> Sentences;
};

std::string BuildWordListJson(const QString& title, const QString& languageCode,
                              const std::vector<TWordListEntry>& words);
// Each line of the sentences with the line of the translations at the same place, as many as the shorter has.
std::vector<std::pair<QString, QString>> PairSentenceLines(const QString& sentences, const QString& translations);
// The words of the folder, in tree order, with what the dictionary knows of them.
std::vector<TWordListEntry> CollectWordListEntries(const TPlanNode& folder);
// A text of the dictionary with its braces, which mark references, replaced by apostrophes.
QString WithoutBraces(QString text);
