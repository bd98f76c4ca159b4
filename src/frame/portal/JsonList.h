// The flat JSON objects that the portal answers with: string keys and string values only.
#pragma once

#include "platform/core/Exceptions.h"

#include <map>

struct ETokenizerException : Exception
{
    ETokenizerException() : Exception("Error parsing JSON data!") {}
};

class TJsonList
{
public:
    // Throws ETokenizerException. A text that ends after "{" is an empty object; one that ends inside a pair is not.
    void Parse(const QString& text);

    // Empty for a missing key. Keys compare with case.
    QString GetValue(const QString& key) const;
    // In the order of the keys: "a" before "A" before "b".
    QString GetValueAt(int index) const;
    int Count() const { return int(pairs_.size()); }
    const QString& Text() const { return text_; }

private:
    // Linguistic order with case, the same in every locale.
    struct TKeyOrder
    {
        bool operator()(const QString& a, const QString& b) const;
    };

    std::map<QString, QString, TKeyOrder> pairs_;
    QString text_;
};
