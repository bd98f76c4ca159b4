#include "speech/HapiSettings.h"

#include "platform/core/Numbers.h"

#include <QStringList>

namespace {

constexpr const char* SectionNames[] = {"",     "HAPI", "HPARM",  "HAUDIO",  "HSHELL",  "HREC",
                                        "HNET", "HLM",  "HMODEL", "CHANMIC", "CHANLIN", ""};

THAPISettings::Section SectionOf(const QString& name)
{
    for (int i = THAPISettings::Hapi; i <= THAPISettings::Chanlin; ++i)
        if (name == SectionNames[i])
            return static_cast<THAPISettings::Section>(i);
    return THAPISettings::Unknown;
}

} // namespace

void THAPISettings::Clear()
{
    for (TEntries& entries : sections_)
        entries.clear();
}

void THAPISettings::Load(const QString& text)
{
    Clear();
    for (QString line : text.split('\n')) {
        if (const qsizetype comment = line.indexOf('#'); comment >= 0)
            line.truncate(comment);
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        Section section = Plain;
        if (const qsizetype colon = line.indexOf(':'); colon >= 0) {
            section = SectionOf(line.left(colon).toUpper());
            line = line.mid(colon + 1);
        }
        if (const qsizetype equals = line.indexOf('='); equals >= 0)
            SetValue(section, line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
}

QString THAPISettings::Text() const
{
    QString text;
    for (size_t section = 0; section < sections_.size(); ++section) {
        const QString prefix = *SectionNames[section] ? QString(SectionNames[section]) + ":\t\t" : QString();
        for (const auto& [key, value] : sections_[section])
            text += prefix + key + '=' + value + "\r\n";
    }
    return text;
}

QString THAPISettings::Value(Section section, const QString& key) const
{
    for (const auto& [name, value] : sections_[section])
        if (name.compare(key, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

void THAPISettings::SetValue(Section section, const QString& key, const QString& value)
{
    TEntries& entries = sections_[section];
    const auto found = std::find_if(entries.begin(), entries.end(), [&](const auto& entry) {
        return entry.first.compare(key, Qt::CaseInsensitive) == 0;
    });
    if (value.isEmpty()) {
        if (found != entries.end())
            entries.erase(found);
    } else if (found != entries.end()) {
        found->second = value;
    } else {
        entries.emplace_back(key, value);
    }
}

QString SilenceEnergyFor(float noiseLevel)
{
    constexpr int DefaultSilenceEnergy = 40;
    return QString::number(noiseLevel > 0 ? Round(noiseLevel) : DefaultSilenceEnergy);
}
