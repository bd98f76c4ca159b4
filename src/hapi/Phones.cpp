#include "hapi/Phones.h"

#include "hapi/Config.h"
#include "hapi/Files.h"
#include "hapi/Status.h"

#include <sstream>

namespace hapi {

PhoneList PhoneList::Parse(const std::string& text)
{
    PhoneList list;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line.substr(0, line.find('#')));
        Phone phone;
        if (!(fields >> phone.name))
            continue;
        if (!(fields >> phone.modelName))
            phone.modelName = phone.name;
        if (list.Find(phone.name) != 0)
            Fail("The phone list names \"" + phone.name + "\" twice", HapiErrorFormat);
        list.phones_.push_back(phone);
    }
    if (list.phones_.empty())
        Fail("The phone list is empty", HapiErrorFormat);
    if (list.phones_.size() > 255)
        Fail("The phone list holds more than 255 phones", HapiErrorFormat);
    return list;
}

PhoneList PhoneList::Read()
{
    const std::string name = Config::Instance().String("HMMLIST");
    if (name.empty())
        Fail("The configuration names no phone list (HMMLIST)", HapiErrorConfig);
    return Parse(ReadDataFile(name));
}

int PhoneList::Find(const std::string& name) const
{
    for (size_t i = 0; i < phones_.size(); ++i)
        if (phones_[i].name == name)
            return int(i + 1);
    return 0;
}

} // namespace hapi
