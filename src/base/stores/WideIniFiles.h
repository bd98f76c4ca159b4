// Ini files, held wholly in memory and written back as one file in UTF-8.
// Names compare without case. Of two sections or keys of one name both are kept, and the later one counts.
#pragma once

#include "platform/core/DateTime.h"

#include <QHash>
#include <QStringList>

#include <string>
#include <string_view>
#include <vector>

class TWideMemIniFile
{
public:
    // A missing file loads as empty; one that cannot be read throws EStreamError.
    explicit TWideMemIniFile(QString fileName = {});
    virtual ~TWideMemIniFile() = default;

    const QString& FileName() const { return fileName_; }
    // Grows with every change.
    int Revision() const { return revision_; }

    // UTF-16 or UTF-8 by its mark; without one UTF-8 where the bytes are valid UTF-8, else code page 1252.
    void LoadFromBytes(std::string_view bytes);
    // Why the bytes last loaded were not all read as text, such as a NUL character or bytes that are not what the mark
    // says; empty when they were. The file written anew would lack what was not read.
    const QString& Damage() const { return damage_; }
    std::string SaveToBytes() const;
    // Drops comments and whatever comes before the first section.
    void SetStrings(const QStringList& lines);
    QStringList GetStrings() const;
    void Clear();
    // Nothing reaches the disk before this. Throws EStreamError and leaves the old file when it fails.
    virtual void UpdateFile();

    // A value that is missing or has not the right form gives the fallback.
    QString ReadString(const QString& section, const QString& name, const QString& fallback = {}) const;
    int ReadInteger(const QString& section, const QString& name, int fallback) const;
    bool ReadBool(const QString& section, const QString& name, bool fallback) const;
    std::string ReadBinaryStream(const QString& section, const QString& name) const;
    virtual double ReadFloat(const QString& section, const QString& name, double fallback) const;
    TDateTime ReadDateTime(const QString& section, const QString& name, TDateTime fallback) const;
    TDateTime ReadDate(const QString& section, const QString& name, TDateTime fallback) const;
    TDateTime ReadTime(const QString& section, const QString& name, TDateTime fallback) const;

    // A line break becomes a blank, and a character that would make a name read as something else becomes "_".
    void WriteString(const QString& section, const QString& name, const QString& value);
    void WriteInteger(const QString& section, const QString& name, int value);
    void WriteBool(const QString& section, const QString& name, bool value);
    void WriteBinaryStream(const QString& section, const QString& name, std::string_view bytes);
    virtual void WriteFloat(const QString& section, const QString& name, double value);
    void WriteDateTime(const QString& section, const QString& name, TDateTime value);
    void WriteDate(const QString& section, const QString& name, TDateTime value);
    void WriteTime(const QString& section, const QString& name, TDateTime value);

    QStringList ReadSections() const;
    QStringList ReadSectionsWithPrefix(const QString& prefix) const;
    // The name of each line; an empty one for a line without "=".
    QStringList ReadSection(const QString& section) const;
    QStringList ReadSectionValues(const QString& section) const;
    // False for a section without lines.
    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& name) const;
    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& name);

protected:
    virtual TDateTime ReadMoment(const QString& section, const QString& name, TDateTime fallback,
                                 const QString& format) const;
    virtual void WriteMoment(const QString& section, const QString& name, TDateTime value, const QString& format);

private:
    struct TSection
    {
        QString Name;
        QStringList Lines;
        QHash<QString, qsizetype> LineIndex;

        void Append(const QString& line);
    };

    TSection& AddSection(TSection section);
    const TSection* FindSection(const QString& name) const;
    TSection* FindSection(const QString& name);
    const QString* FindLine(const QString& section, const QString& name) const;

    QString fileName_;
    QString damage_;
    std::vector<TSection> sections_;
    QHash<QString, std::size_t> sectionIndex_;
    int revision_ = 0;
};

// Keeps reals, dates and times as their exact 8 bytes, and without a file name lives in memory only.
class TFixedMemIniFile : public TWideMemIniFile
{
public:
    using TWideMemIniFile::TWideMemIniFile;

    void UpdateFile() override;
    double ReadFloat(const QString& section, const QString& name, double fallback) const override;
    void WriteFloat(const QString& section, const QString& name, double value) override;

protected:
    TDateTime ReadMoment(const QString& section, const QString& name, TDateTime fallback,
                         const QString& format) const override;
    void WriteMoment(const QString& section, const QString& name, TDateTime value, const QString& format) override;
};
