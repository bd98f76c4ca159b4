#include "hapi/Dictionary.h"

#include "hapi/Config.h"
#include "hapi/Files.h"
#include "hapi/Status.h"

#include <sstream>

namespace hapi {

namespace {

// Word HapiNullWord of every dictionary, which stands for no sound.
constexpr const char* NullWordName = "!NULL";

} // namespace

void Dictionary::CheckInitialised() const
{
    if (!initialised_)
        Fail("The dictionary is not initialised");
}

void Dictionary::CheckModifying() const
{
    if (!modifying_)
        Fail("The dictionary is not being modified");
}

void Dictionary::Initialise()
{
    if (initialised_)
        Fail("The dictionary is initialised already");
    phones_ = PhoneList::Read();
    phoneNames_.assign(1, nullptr);
    for (int id = 1; id <= phones_.Count(); ++id)
        phoneNames_.push_back(phones_.At(id).name.c_str());
    words_.clear();
    ids_.clear();
    Add(NullWordName, {}, NullWordName);
    const std::string name = fileName_.empty() ? Config::Instance().String("DICTFILE") : fileName_;
    if (!name.empty())
        Load(ReadDataFile(name));
    initialised_ = true;
    ++version_;
}

void Dictionary::Load(const std::string& text)
{
    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        std::istringstream fields(line);
        std::string word, field, outSym;
        if (!(fields >> word) || word[0] == '#')
            continue;
        std::vector<uint8_t> phones;
        while (fields >> field) {
            if (phones.empty() && outSym.empty() && field.front() == '[' && field.back() == ']') {
                outSym = field.substr(1, field.size() - 2);
                continue;
            }
            const int phone = phones_.Find(field);
            if (phone == 0)
                Fail("Line " + std::to_string(number) + " of the dictionary has the unknown phone \"" + field + "\"",
                     HapiErrorFormat);
            phones.push_back(uint8_t(phone));
        }
        if (phones.empty())
            Fail("Line " + std::to_string(number) + " of the dictionary has no phones", HapiErrorFormat);
        Add(word, std::move(phones), outSym.empty() ? word : outSym);
    }
}

int Dictionary::Add(const std::string& word, std::vector<uint8_t> phones, const std::string& outSym)
{
    auto [found, added] = ids_.emplace(word, int(words_.size() + 1));
    if (added)
        words_.push_back({word, {}});
    if (!phones.empty())
        words_[size_t(found->second - 1)].prons.push_back({std::move(phones), outSym});
    return found->second;
}

void Dictionary::Modify()
{
    CheckInitialised();
    modifying_ = true;
}

int Dictionary::AddItem(const std::string& word, const uint8_t* phones, const char* outSym)
{
    CheckModifying();
    if (word.empty() || !phones || phones[0] == 0)
        Fail("A dictionary item needs a word and phones");
    std::vector<uint8_t> list;
    for (const uint8_t* phone = phones; *phone; ++phone) {
        if (*phone > phones_.Count())
            Fail("A dictionary item of \"" + word + "\" has the unknown phone " + std::to_string(*phone));
        list.push_back(*phone);
    }
    if (word == NullWordName)
        Fail(std::string("\"") + NullWordName + "\" has no pronunciation");
    return Add(word, std::move(list), outSym && *outSym ? outSym : word);
}

void Dictionary::Finalise()
{
    CheckModifying();
    modifying_ = false;
    ++version_;
}

int Dictionary::WordId(const std::string& word) const
{
    CheckInitialised();
    const auto found = ids_.find(word);
    return found == ids_.end() ? 0 : found->second;
}

const Word& Dictionary::At(int id) const
{
    if (id < 1 || id > int(words_.size()))
        Fail("There is no word " + std::to_string(id));
    return words_[size_t(id - 1)];
}

} // namespace hapi
