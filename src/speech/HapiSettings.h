// The speech library's configuration text in twelve sections. Section 0 takes lines of an unknown section and 11
// lines without one; both are written back without a name. Keys compare without case.
#pragma once

#include <QString>

#include <array>
#include <utility>
#include <vector>

class THAPISettings
{
public:
    enum Section
    {
        Unknown = 0,
        Hapi = 1,
        Hparm = 2,
        Haudio = 3,
        Hshell = 4,
        Hrec = 5,
        Hnet = 6,
        Hlm = 7,
        Hmodel = 8,
        Chanmic = 9,
        Chanlin = 10,
        Plain = 11
    };

    // Lines "SECTION: KEY = VALUE # comment"; an empty value removes the key.
    void Load(const QString& text);
    // One "SECTION:\t\tKEY=VALUE" line per entry, ending in CR LF.
    QString Text() const;

    QString Value(Section section, const QString& key) const;
    void SetValue(Section section, const QString& key, const QString& value);
    void Clear();

private:
    using TEntries = std::vector<std::pair<QString, QString>>;
    std::array<TEntries, Plain + 1> sections_;
};

// The silence energy for a measured noise level: the level rounded, or 40 without one.
QString SilenceEnergyFor(float noiseLevel);
