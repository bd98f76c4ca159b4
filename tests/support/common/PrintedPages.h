// A printed PDF file read back with poppler's tools: how many pages it has, their text, and where each word lies.
#pragma once

#include "support/common/Process.h"

#include <QImage>
#include <QRegularExpression>
#include <QString>

#include <optional>
#include <vector>

struct TPrintedWord
{
    int Page = 0;
    double Left = 0, Top = 0, Right = 0, Bottom = 0; // in millimetres from the paper's top left corner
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
            "<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>");
        for (auto match = pattern.globalMatch(html); match.hasNext();) {
            const QRegularExpressionMatch found = match.next();
            if (found.captured(0) == "<page ") {
                ++page;
                continue;
            }
            words.push_back({page, found.captured(1).toDouble() / PointsPerMillimetre,
                             found.captured(2).toDouble() / PointsPerMillimetre,
                             found.captured(3).toDouble() / PointsPerMillimetre,
                             found.captured(4).toDouble() / PointsPerMillimetre, found.captured(5)});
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

    // A strip of the page in grey at that resolution, from the left to the right edge (in millimetres) along a line
    // that far from the paper's top.
    QImage Row(int page, int dpi, double left, double right, double top) const
    {
        const auto pixels = [&](double millimetres) { return QString::number(int(millimetres * dpi / 25.4)); };
        const QString number = QString::number(page);
        const std::string picture =
            RunTool({"pdftoppm", "-gray", "-r", QString::number(dpi), "-f", number, "-l", number, "-x", pixels(left),
                     "-y", pixels(top), "-W", pixels(right - left), "-H", "1", pdf_});
        return QImage::fromData(QByteArray::fromStdString(picture), "PGM");
    }

private:
    QString pdf_;
};
