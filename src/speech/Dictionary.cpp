#include "speech/Dictionary.h"

#include "coursedata/course/XmlText.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "speech/HapiBinding.h"

#include <QRegularExpression>
#include <QStringList>

#include <limits>

namespace {

constexpr QStringView ReferenceStart = u"&#x";

} // namespace

// A character that the code page lacks becomes a character reference, so that words of other scripts stay apart
// instead of all turning into question marks. An ampersand that would start a reference is one as well.
std::string ToHapiText(const QString& text)
{
    std::string narrow;
    narrow.reserve(size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto byte = WideToAnsi(text[i].unicode());
        if (byte && !QStringView(text).mid(i).startsWith(ReferenceStart))
            narrow += *byte;
        else
            narrow += WideToAnsi(Format("&#x%.4X;", int(text[i].unicode())));
    }
    return narrow;
}

QString FromHapiText(const char* text)
{
    return text ? DecodeXmlText(text) : QString();
}

TRecDictionary::TRecDictionary() = default;

TRecDictionary::~TRecDictionary()
{
    if (dict_ && IsHapiLoaded())
        Hapi().hapiDeleteDictObject(dict_);
}

void TRecDictionary::LoadMainDictionary()
{
    if (dict_)
        return;
    dict_ = HapiCheck(Hapi().hapiCreateDictObject);
    HapiCheck(Hapi().hapiDictInitialise, dict_);
}

void TRecDictionary::Free()
{
    if (dict_)
        HapiCall(Hapi().hapiDeleteDictObject, dict_);
    dict_ = nullptr;
}

int TRecDictionary::DictWordIdOf(const QString& word) const
{
    if (!dict_)
        RaiseRecognizerError("User dictionary not initialized!");
    const int id = HapiCall(Hapi().hapiDictWordId, dict_, ToHapiText(word).c_str());
    if (id < 0)
        RaiseRecognizerError("User dictionary not initialized!");
    return id;
}

int TRecDictionary::EnsureWordId(const QString& word, const QString& outSym)
{
    if (!IsHapiLoaded())
        RaiseRecognizerError("Recognizer is not initialized");
    if (!dict_)
        RaiseRecognizerError("User dictionary does not exist!");
    if (const int id = DictWordIdOf(word); id > 0)
        return id;
    if (!Provider)
        return 0;
    QString symbol = outSym;
    const QString pronunciation = Provider(word, symbol).trimmed();
    if (pronunciation.isEmpty())
        return 0;
    HapiCheck(Hapi().hapiDictModify, dict_);
    // A failed addition still finishes the modification, so the dictionary stays usable.
    try {
        for (const QString& alternative : pronunciation.split('/')) {
            std::vector<uint8_t> phones;
            if (!ParsePhoneString(phones, alternative.trimmed()))
                RaiseRecognizerError(Format("Pronunciation for '%s' unknown", word));
            HapiCheck(Hapi().hapiDictAddItem, dict_, ToHapiText(word).c_str(), phones.data(),
                      ToHapiText(symbol).c_str());
        }
    } catch (...) {
        HapiCall(Hapi().hapiDictFinalise, dict_);
        throw;
    }
    HapiCheck(Hapi().hapiDictFinalise, dict_);
    return DictWordIdOf(word);
}

QString TRecDictionary::WordName(int id) const
{
    return dict_ ? FromHapiText(HapiCall(Hapi().hapiDictWordName, dict_, id)) : QString();
}

QStringList TRecDictionary::AllPhoneNames() const
{
    QStringList names;
    if (!dict_)
        return names;
    const int count = HapiCheck(Hapi().hapiDictAllPhoneNames, dict_, static_cast<const char**>(nullptr));
    std::vector<const char*> list(size_t(count) + 1);
    HapiCheck(Hapi().hapiDictAllPhoneNames, dict_, list.data());
    for (int i = 1; i <= count; ++i)
        names << FromHapiText(list[size_t(i)]);
    return names;
}

namespace {

// Blanks and control characters, the no-break space among them, part the phones of a transcription.
bool IsPhoneSeparator(char16_t c)
{
    constexpr char16_t Tab = 9, CarriageReturn = 13, Space = 32, Delete = 127, NoBreakSpace = 160;
    return (c >= Tab && c <= CarriageReturn) || c == Space || c == Delete || c == NoBreakSpace;
}

} // namespace

bool TRecDictionary::ParsePhoneString(std::vector<uint8_t>& phones, const QString& text) const
{
    phones.clear();
    if (text.isEmpty())
        return false;
    QString name;
    const auto flush = [&] {
        if (name.isEmpty())
            return;
        const int id = HapiCall(Hapi().hapiDictPhoneId, dict_, ToHapiText(name).c_str());
        if (id <= 0 || id > std::numeric_limits<uint8_t>::max())
            RaiseRecognizerError(Format("Invalid phone \"%s\" in transcription!", name));
        phones.push_back(uint8_t(id));
        name.clear();
    };
    for (const QChar c : text) {
        if (IsPhoneSeparator(c.unicode()))
            flush();
        else
            name += c;
    }
    flush();
    phones.push_back(0);
    return true;
}

void TRecDictionary::AddSpecialWords(const QString& text)
{
    if (!IsHapiLoaded())
        RaiseRecognizerError("Recognizer is not initialized");
    const std::lock_guard lock(specialLock_);
    for (const QString& word : text.split(QRegularExpression("[,\\s]+"), Qt::SkipEmptyParts))
        specialWords_.insert(word.toUpper());
}

bool TRecDictionary::IsSpecialWord(const QString& symbol) const
{
    if (symbol.isEmpty())
        return true;
    const std::lock_guard lock(specialLock_);
    return specialWords_.contains(symbol.toUpper());
}
