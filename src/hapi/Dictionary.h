// Words with their pronunciations and output symbols. Word 1 is "!NULL", which has none. The file (DICTFILE)
// holds a line per pronunciation: the word, an optional output symbol in brackets, and its phones.
#pragma once

#include "hapi/Phones.h"

#include <map>
#include <string>
#include <vector>

namespace hapi {

struct Pronunciation
{
    std::vector<uint8_t> phones;
    std::string outSym;
};

struct Word
{
    std::string name;
    std::vector<Pronunciation> prons;
};

class Dictionary
{
public:
    void OverrideFileName(const std::string& name) { fileName_ = name; }
    void Initialise();
    bool Initialised() const { return initialised_; }

    void Modify();
    int AddItem(const std::string& word, const uint8_t* phones, const char* outSym);
    void Finalise();

    int WordId(const std::string& word) const; // 0: none
    const Word& At(int id) const;
    int WordCount() const { return int(words_.size()); }
    const PhoneList& Phones() const { return phones_; }
    const std::vector<const char*>& PhoneNames() const { return phoneNames_; }
    uint64_t Version() const { return version_; }

private:
    void CheckInitialised() const;
    void CheckModifying() const;
    void Load(const std::string& text);
    int Add(const std::string& word, std::vector<uint8_t> phones, const std::string& outSym);

    std::string fileName_;
    bool initialised_ = false, modifying_ = false;
    PhoneList phones_;
    std::vector<const char*> phoneNames_;
    std::vector<Word> words_;
    std::map<std::string, int> ids_;
    uint64_t version_ = 0;
};

} // namespace hapi
