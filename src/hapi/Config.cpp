#include "hapi/Config.h"

#include "hapi/Status.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <mutex>
#include <sstream>

namespace hapi {

namespace {

std::mutex lock;

std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

} // namespace

Config& Config::Instance()
{
    static Config config;
    return config;
}

void Config::Load(const std::string& text)
{
    std::map<std::string, std::string> values;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        line = Trim(line.substr(0, line.find('#')));
        if (line.empty())
            continue;
        const auto equals = line.find('=');
        if (equals == std::string::npos)
            Fail("Bad configuration line \"" + line + "\"", HapiErrorConfig);
        std::string key = line.substr(0, equals);
        if (const auto colon = key.find(':'); colon != std::string::npos)
            key = key.substr(colon + 1);
        key = Upper(Trim(key));
        std::string value = Trim(line.substr(equals + 1));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        values[key] = value;
    }
    std::lock_guard guard(lock);
    values_ = std::move(values);
}

void Config::Override(const std::string& key, const std::string& value)
{
    std::lock_guard guard(lock);
    overrides_[Upper(Trim(key))] = value;
}

void Config::Clear()
{
    std::lock_guard guard(lock);
    values_.clear();
    overrides_.clear();
}

std::string Config::String(const std::string& key, const std::string& fallback) const
{
    std::lock_guard guard(lock);
    if (const auto found = overrides_.find(key); found != overrides_.end())
        return found->second;
    if (const auto found = values_.find(key); found != values_.end())
        return found->second;
    return fallback;
}

double Config::Number(const std::string& key, double fallback) const
{
    const std::string text = String(key);
    if (text.empty())
        return fallback;
    // Written with a point, whatever the locale of the program that loaded the library.
    const char* first = text.data();
    const char* last = first + text.size();
    if (text.size() > 1 && text[0] == '+' && text[1] != '-')
        ++first;
    double value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last)
        Fail("The configuration value " + key + " = " + text + " is not a number", HapiErrorConfig);
    return value;
}

bool Config::Flag(const std::string& key, bool fallback) const
{
    const std::string text = Upper(String(key));
    if (text.empty())
        return fallback;
    return text[0] == 'T' || text[0] == 'Y' || text == "1";
}

} // namespace hapi
