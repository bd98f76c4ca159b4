// A settings store: typed values addressed by a section and a name, whatever keeps them.
// A missing value reads as its fallback. Failures are exceptions.
#pragma once

#include "platform/core/DateTime.h"
#include "platform/core/Variant.h"

#include <QStringList>

#include <string>
#include <string_view>

class IRegistryObject
{
public:
    virtual ~IRegistryObject() = default;

    virtual bool ReadBool(const QString& section, const QString& name, bool fallback) const = 0;
    virtual int ReadInteger(const QString& section, const QString& name, int fallback) const = 0;
    virtual double ReadFloat(const QString& section, const QString& name, double fallback) const = 0;
    virtual QString ReadString(const QString& section, const QString& name, const QString& fallback) const = 0;
    virtual std::string ReadBinary(const QString& section, const QString& name) const = 0;

    virtual void WriteBool(const QString& section, const QString& name, bool value) = 0;
    virtual void WriteInteger(const QString& section, const QString& name, int value) = 0;
    virtual void WriteFloat(const QString& section, const QString& name, double value) = 0;
    virtual void WriteString(const QString& section, const QString& name, const QString& value) = 0;
    // An empty variant changes nothing, and one that holds no bytes throws EVariantError.
    void WriteBinary(const QString& section, const QString& name, const TVariant& value);

    // These serve dates and times as well: every store keeps the exact real.
    TDateTime ReadDateTime(const QString& section, const QString& name, TDateTime fallback) const;
    void WriteDateTime(const QString& section, const QString& name, TDateTime value);

    virtual QStringList ReadSections() const = 0;
    // The names, and the lines "name=value".
    virtual QStringList ReadSection(const QString& section) const = 0;
    virtual QStringList ReadSectionValues(const QString& section) const = 0;
    virtual bool SectionExists(const QString& section) const = 0;
    virtual bool ValueExists(const QString& section, const QString& name) const = 0;
    virtual void EraseSection(const QString& section) = 0;
    virtual void DeleteKey(const QString& section, const QString& name) = 0;

protected:
    virtual void WriteStream(const QString& section, const QString& name, std::string_view bytes) = 0;
};

// A short text of any value, for diagnostic messages.
QString DescribeVariant(const TVariant& value);
