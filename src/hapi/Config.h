// The configuration: "SECTION: KEY = VALUE" lines from the configuration file, then the overrides. Keys are
// looked up without their section and without regard to case.
#pragma once

#include <map>
#include <string>

namespace hapi {

class Config
{
public:
    static Config& Instance();

    void Load(const std::string& text);
    void Override(const std::string& key, const std::string& value);
    void Clear();

    std::string String(const std::string& key, const std::string& fallback = {}) const;
    double Number(const std::string& key, double fallback) const;
    bool Flag(const std::string& key, bool fallback) const;

private:
    std::map<std::string, std::string> values_, overrides_;
};

} // namespace hapi
