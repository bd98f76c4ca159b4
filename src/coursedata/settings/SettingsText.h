// Reads the text in which courses and profiles give their settings: entries of the form Name = "value", separated
// by white space. A value may span lines, but cannot contain a double quote.
#pragma once

#include <QString>

#include <optional>

class TSettingsTextReader
{
public:
    struct Entry
    {
        QString Path;
        QString Value;
    };

    explicit TSettingsTextReader(QString text) : text_(std::move(text)) {}

    // Nothing at the end of the text. Throws Exception for a syntax error.
    std::optional<Entry> Next();

private:
    QChar Peek() const { return position_ < text_.size() ? text_[position_] : QChar(); }
    void SkipWhile(bool (*belongs)(QChar));
    void Skip(QChar expected);
    QString ReadPath();
    QString ReadValue();
    [[noreturn]] void Fail(const QString& expected) const;

    QString text_;
    qsizetype position_ = 0;
};
