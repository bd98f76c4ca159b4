// The phone list (HMMLIST): one phone a line, its name and, when the acoustic model calls it otherwise, the
// model's name for it. Phones are numbered from 1 in list order.
#pragma once

#include <string>
#include <vector>

namespace hapi {

struct Phone
{
    std::string name;
    std::string modelName;
};

class PhoneList
{
public:
    static PhoneList Parse(const std::string& text);
    static PhoneList Read(); // the file the configuration names as HMMLIST

    int Count() const { return int(phones_.size()); }
    const Phone& At(int id) const { return phones_.at(size_t(id - 1)); }
    int Find(const std::string& name) const; // 0: none

private:
    std::vector<Phone> phones_;
};

} // namespace hapi
