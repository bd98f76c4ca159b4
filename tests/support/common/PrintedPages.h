// A printed PDF file read back with poppler's tools: how many pages it has, their text, and where each word lies.
#pragma once

#include "support/common/Process.h"

#include <QRegularExpression>
#include <QString>

#include <optional>
#include <vector>

struct TPrintedWord
{
    int Page = 0;
    double Left = 0, Top = 0, Right = 0; // in millimetres from the paper's top left corner
    QString Text;
};

class TPrintedPages
{
public:
    explicit TPrintedPages(QString pdf) : pdf_(std::move(pdf)) {}

    int Count() const
    {
        const QRegularExpressionMatch match =
            QRegularExpression("Pages:\\s+(\\d+)").match(QString::fromStdString(RunTool({"pdfinfo", pdf_})));
        return match.hasMatch() ? match.captured(1).toInt() : -1;
    }

    // As the page lays it out.
    QString Text(int page) const
    {
        const QString number = QString::number(page);
        return QString::fromStdString(RunTool({"pdftotext", "-layout", "-f", number, "-l", number, pdf_, "-"}));
    }

    std::vector<TPrintedWord> Words() const
    {
        constexpr double PointsPerMillimetre = 72 / 25.4;
        const QString html = QString::fromStdString(RunTool({"pdftotext", "-bbox", pdf_, "-"}));
        std::vector<TPrintedWord> words;
        int page = 0;
        static const QRegularExpression pattern(
            "<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"[\\d.]+\">([^<]*)</word>");
        for (auto match = pattern.globalMatch(html); match.hasNext();) {
            const QRegularExpressionMatch found = match.next();
            if (found.captured(0) == "<page ") {
                ++page;
                continue;
            }
            words.push_back({page, found.captured(1).toDouble() / PointsPerMillimetre,
                             found.captured(2).toDouble() / PointsPerMillimetre,
                             found.captured(3).toDouble() / PointsPerMillimetre, found.captured(4)});
        }
        return words;
    }

    // The first word on the page that starts with the text.
    std::optional<TPrintedWord> Find(const QString& text, int page = 1) const
    {
        for (const TPrintedWord& word : Words())
            if (word.Page == page && word.Text.startsWith(text))
                return word;
        return std::nullopt;
    }

private:
    QString pdf_;
};
