// The one speech dictionary that all networks use, loaded from the course. A word a network needs and the
// dictionary lacks is added on the fly with the transcription the course gives. Special output symbols mark
// result words that are not real words.
#pragma once

#include "hapi/Hapi.h"

#include <QString>

#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class TRecDictionary
{
public:
    // Phones separated by blanks, alternatives by "/"; empty when the word cannot be pronounced.
    // It may change the output symbol.
    using TPronunciationProvider = std::function<QString(const QString& word, QString& outSym)>;

    TRecDictionary();
    ~TRecDictionary();

    // The library reads the file that DICTFILE names.
    void LoadMainDictionary();
    void Free();
    HapiDict Handle() const { return dict_; }
    bool IsLoaded() const { return dict_ != nullptr; }

    // 0 when unknown.
    int DictWordIdOf(const QString& word) const;
    int EnsureWord(const QString& word) { return EnsureWordId(word, word); }
    // Adds the word when the provider can pronounce it; 0 when it cannot.
    int EnsureWordId(const QString& word, const QString& outSym);
    QString WordName(int id) const;
    QStringList AllPhoneNames() const;
    // Phone numbers ending in 0. Throws for an unknown phone; an empty text gives false.
    bool ParsePhoneString(std::vector<uint8_t>& phones, const QString& text) const;

    void AddSpecialWords(const QString& text);
    // An empty symbol is special too; case does not count.
    bool IsSpecialWord(const QString& symbol) const;

    TPronunciationProvider Provider;

private:
    HapiDict dict_ = nullptr;
    mutable std::mutex specialLock_;
    std::set<QString> specialWords_; // upper case
};

// The text in the library's code page; what the code page lacks is written as a character reference ("&#x4F60;"),
// which FromHapiText reads back.
std::string ToHapiText(const QString& text);
QString FromHapiText(const char* text);
