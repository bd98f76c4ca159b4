#include "base/stores/WideIniFiles.h"

#include "base/HexText.h"
#include "base/WideUtils.h"
#include "base/stores/RealBytes.h"
#include "platform/core/Files.h"
#include "platform/core/Numbers.h"
#include "platform/core/Paths.h"
#include "platform/core/StringList.h"
#include "platform/core/Text.h"

#include <QDateTime>
#include <QStringDecoder>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

constexpr auto DateFormat = "yyyy-MM-dd";
constexpr auto TimeFormat = "HH:mm:ss";
constexpr auto DateTimeFormat = "yyyy-MM-dd HH:mm:ss";

QString OnOneLine(QString text)
{
    return text.replace("\r\n", " ").replace(u'\r', u' ').replace(u'\n', u' ').replace(u'\0', u' ');
}

QString StorableSectionName(const QString& name)
{
    return Trim(OnOneLine(name));
}

QString StorableKeyName(const QString& name)
{
    QString storable = Trim(OnOneLine(name)).replace(u'=', u'_');
    if (storable.startsWith(u'[') || storable.startsWith(u';'))
        storable.front() = u'_';
    return storable;
}

QString SectionKey(const QString& name)
{
    return WideUpperCase(StorableSectionName(name));
}

QString LineKey(const QString& name)
{
    return WideUpperCase(StorableKeyName(name));
}

QString WithoutPadding(const QString& line)
{
    return line.contains(u'=') ? Trim(NameOfEntry(line)) + u'=' + Trim(ValueOfEntry(line)) : line;
}

// Empty where the bytes are not UTF-8 throughout, such as an incomplete or overlong sequence or an encoded surrogate.
std::optional<QString> TryUtf8Decode(std::string_view bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

struct TDecodedText
{
    QString Text;
    // Why some bytes did not become text, which writing the file anew would lose.
    QString Damage;
};

// An unmarked file is code page 1252, unless it is UTF-8 throughout: editors of today save that without a mark, and
// read as code page 1252 its text would come back double-encoded at the next save. Text in code page 1252 that holds
// a letter beyond ASCII is hardly ever valid UTF-8 ("ü" alone is not), and for ASCII the two agree.
TDecodedText DecodeIniText(std::string_view bytes)
{
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        QString text = DecodeTextFile(bytes);
        if (bytes.size() % 2 != 0)
            return {std::move(text), "It is marked as UTF-16, but its last byte is left over."};
        if (!text.isValidUtf16())
            return {std::move(text), "It is marked as UTF-16, but holds half of a character."};
        return {std::move(text)};
    }
    if (bytes.starts_with(Utf8Bom)) {
        if (std::optional<QString> text = TryUtf8Decode(bytes.substr(Utf8Bom.size())))
            return {*std::move(text)};
        return {DecodeTextFile(bytes), "It is marked as UTF-8, but not all of its bytes are UTF-8."};
    }
    if (std::optional<QString> text = TryUtf8Decode(bytes))
        return {*std::move(text)};
    return {AnsiToWide(bytes)};
}

// The text ends at its first NUL character, and what follows one is lost unless it is NUL as well.
qsizetype EndOfText(const QString& text, QString& damage)
{
    const qsizetype end = text.indexOf(u'\0');
    if (end < 0)
        return text.size();
    if (damage.isEmpty() && std::any_of(text.begin() + end, text.end(), [](QChar c) { return c != u'\0'; }))
        damage = "Its text stops at a NUL character before its end, as in a file in UTF-16 without its mark.";
    return end;
}

} // namespace

void TWideMemIniFile::TSection::Append(const QString& line)
{
    if (line.contains(u'='))
        LineIndex[LineKey(NameOfEntry(line))] = Lines.size();
    Lines << line;
}

TWideMemIniFile::TWideMemIniFile(QString fileName) : fileName_(std::move(fileName))
{
    if (!fileName_.isEmpty() && FileExists(fileName_))
        LoadFromBytes(ReadFileBytes(ResolvePath(fileName_)));
}

void TWideMemIniFile::LoadFromBytes(std::string_view bytes)
{
    TDecodedText decoded = DecodeIniText(bytes);
    const qsizetype end = EndOfText(decoded.Text, decoded.Damage);
    SetStrings(SplitLines(decoded.Text.left(end)));
    damage_ = std::move(decoded.Damage);
}

std::string TWideMemIniFile::SaveToBytes() const
{
    return std::string(Utf8Bom) + Utf8Encode(JoinLines(GetStrings()));
}

void TWideMemIniFile::SetStrings(const QStringList& lines)
{
    Clear();
    for (const QString& padded : lines) {
        const QString line = Trim(OnOneLine(padded));
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']'))
            AddSection({Trim(line.mid(1, line.size() - 2))});
        else if (!sections_.empty())
            sections_.back().Append(WithoutPadding(line));
    }
}

QStringList TWideMemIniFile::GetStrings() const
{
    QStringList lines;
    for (const TSection& section : sections_)
        lines << u'[' + section.Name + u']' << section.Lines << QString();
    return lines;
}

void TWideMemIniFile::Clear()
{
    sections_.clear();
    sectionIndex_.clear();
    ++revision_;
}

void TWideMemIniFile::UpdateFile()
{
    SafeSave(ResolvePath(fileName_), SaveToBytes());
}

QString TWideMemIniFile::ReadString(const QString& section, const QString& name, const QString& fallback) const
{
    const QString* line = FindLine(section, name);
    return line ? ValueOfEntry(*line) : fallback;
}

// Ini files may write hexadecimal numbers as "0x1F" as well as "$1F".
int TWideMemIniFile::ReadInteger(const QString& section, const QString& name, int fallback) const
{
    QString text = ReadString(section, name);
    if (text.size() > 2 && text.startsWith(u'0') && (text[1] == u'x' || text[1] == u'X'))
        text.replace(0, 2, u'$');
    return StrToIntDef(text, fallback);
}

bool TWideMemIniFile::ReadBool(const QString& section, const QString& name, bool fallback) const
{
    return ReadInteger(section, name, fallback) != 0;
}

std::string TWideMemIniFile::ReadBinaryStream(const QString& section, const QString& name) const
{
    return HexToBytes(WideToAnsi(ReadString(section, name)));
}

double TWideMemIniFile::ReadFloat(const QString& section, const QString& name, double fallback) const
{
    return TryStrToFloat(ReadString(section, name)).value_or(fallback);
}

TDateTime TWideMemIniFile::ReadDateTime(const QString& section, const QString& name, TDateTime fallback) const
{
    return ReadMoment(section, name, ReadDate(section, name, fallback), DateTimeFormat);
}

TDateTime TWideMemIniFile::ReadDate(const QString& section, const QString& name, TDateTime fallback) const
{
    return ReadMoment(section, name, fallback, DateFormat);
}

TDateTime TWideMemIniFile::ReadTime(const QString& section, const QString& name, TDateTime fallback) const
{
    return ReadMoment(section, name, fallback, TimeFormat);
}

TDateTime TWideMemIniFile::ReadMoment(const QString& section, const QString& name, TDateTime fallback,
                                      const QString& format) const
{
    // Read as universal time, which has no hour that is skipped in spring.
    QDateTime moment = QDateTime::fromString(ReadString(section, name) + 'Z', format + 't');
    if (!moment.isValid())
        return fallback;
    if (format == TimeFormat)
        moment.setDate(ToQDateTime(0).date());
    return FromQDateTime(moment);
}

void TWideMemIniFile::WriteString(const QString& section, const QString& name, const QString& value)
{
    TSection* target = FindSection(section);
    if (!target)
        target = &AddSection({StorableSectionName(section)});
    const QString line = StorableKeyName(name) + u'=' + OnOneLine(value);
    if (const qsizetype index = target->LineIndex.value(LineKey(name), -1); index >= 0)
        target->Lines[index] = line;
    else
        target->Append(line);
    ++revision_;
}

void TWideMemIniFile::WriteInteger(const QString& section, const QString& name, int value)
{
    WriteString(section, name, QString::number(value));
}

void TWideMemIniFile::WriteBool(const QString& section, const QString& name, bool value)
{
    WriteInteger(section, name, value);
}

void TWideMemIniFile::WriteBinaryStream(const QString& section, const QString& name, std::string_view bytes)
{
    WriteString(section, name, AnsiToWide(BytesToHex(bytes)));
}

void TWideMemIniFile::WriteFloat(const QString& section, const QString& name, double value)
{
    WriteString(section, name, FloatToStr(value));
}

void TWideMemIniFile::WriteDateTime(const QString& section, const QString& name, TDateTime value)
{
    const bool isMidnight = ToQDateTime(value).time() == QTime(0, 0);
    WriteMoment(section, name, value, isMidnight ? DateFormat : DateTimeFormat);
}

void TWideMemIniFile::WriteDate(const QString& section, const QString& name, TDateTime value)
{
    WriteMoment(section, name, value, DateFormat);
}

void TWideMemIniFile::WriteTime(const QString& section, const QString& name, TDateTime value)
{
    WriteMoment(section, name, value, TimeFormat);
}

void TWideMemIniFile::WriteMoment(const QString& section, const QString& name, TDateTime value, const QString& format)
{
    WriteString(section, name, ToQDateTime(value).toString(format));
}

QStringList TWideMemIniFile::ReadSections() const
{
    QStringList names;
    for (const TSection& section : sections_)
        names << section.Name;
    return names;
}

QStringList TWideMemIniFile::ReadSectionsWithPrefix(const QString& prefix) const
{
    QStringList names = ReadSections();
    names.removeIf([&](const QString& name) { return !WideStartsWithText(prefix, name); });
    return names;
}

QStringList TWideMemIniFile::ReadSection(const QString& section) const
{
    QStringList names;
    for (const QString& line : ReadSectionValues(section))
        names << NameOfEntry(line);
    return names;
}

QStringList TWideMemIniFile::ReadSectionValues(const QString& section) const
{
    const TSection* found = FindSection(section);
    return found ? found->Lines : QStringList();
}

bool TWideMemIniFile::SectionExists(const QString& section) const
{
    return !ReadSectionValues(section).isEmpty();
}

bool TWideMemIniFile::ValueExists(const QString& section, const QString& name) const
{
    return FindLine(section, name) != nullptr;
}

void TWideMemIniFile::EraseSection(const QString& section)
{
    const TSection* erased = FindSection(section);
    if (!erased)
        return;
    // Adding the others anew brings an earlier section of that name to light.
    const std::vector<TSection> former = std::move(sections_);
    Clear();
    for (const TSection& other : former) {
        if (&other != erased)
            AddSection(other);
    }
}

void TWideMemIniFile::DeleteKey(const QString& section, const QString& name)
{
    if (!ValueExists(section, name))
        return;
    TSection& target = *FindSection(section);
    target.Lines.removeAt(target.LineIndex.value(LineKey(name)));
    target.LineIndex.clear();
    for (const QString& line : std::exchange(target.Lines, {}))
        target.Append(line);
    ++revision_;
}

TWideMemIniFile::TSection& TWideMemIniFile::AddSection(TSection section)
{
    sectionIndex_[SectionKey(section.Name)] = sections_.size();
    return sections_.emplace_back(std::move(section));
}

const TWideMemIniFile::TSection* TWideMemIniFile::FindSection(const QString& name) const
{
    const auto found = sectionIndex_.find(SectionKey(name));
    return found == sectionIndex_.end() ? nullptr : &sections_[*found];
}

TWideMemIniFile::TSection* TWideMemIniFile::FindSection(const QString& name)
{
    return const_cast<TSection*>(std::as_const(*this).FindSection(name));
}

const QString* TWideMemIniFile::FindLine(const QString& section, const QString& name) const
{
    const TSection* found = FindSection(section);
    const qsizetype index = found ? found->LineIndex.value(LineKey(name), -1) : -1;
    return index < 0 ? nullptr : &found->Lines[index];
}

void TFixedMemIniFile::UpdateFile()
{
    if (!FileName().isEmpty())
        TWideMemIniFile::UpdateFile();
}

double TFixedMemIniFile::ReadFloat(const QString& section, const QString& name, double fallback) const
{
    return RealFromBytes(ReadBinaryStream(section, name)).value_or(fallback);
}

void TFixedMemIniFile::WriteFloat(const QString& section, const QString& name, double value)
{
    WriteBinaryStream(section, name, RealToBytes(value));
}

TDateTime TFixedMemIniFile::ReadMoment(const QString& section, const QString& name, TDateTime fallback,
                                       const QString&) const
{
    return ReadFloat(section, name, fallback);
}

void TFixedMemIniFile::WriteMoment(const QString& section, const QString& name, TDateTime value, const QString&)
{
    WriteFloat(section, name, value);
}
