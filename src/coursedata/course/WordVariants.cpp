#include "coursedata/course/WordVariants.h"

#include "base/BFMisc.h"
#include "platform/core/Text.h"

namespace {

constexpr QChar NoBreakSpace = QChar::Nbsp;

// A step's number is made of these bits.
enum VariantBit
{
    StripTrailing = 1,
    StripLeading = 2,
    LowerFirst = 4,
    UpperLast = 8
};
constexpr int ShortFormSteps = 4;
constexpr int FullFormSteps = 12;

} // namespace

DaggerMark GetDaggerMark(const QString& word)
{
    if (word.size() < 2)
        return DaggerMark::None;
    return word.endsWith(u'†') ? DaggerMark::Dagger : word.endsWith(u'‡') ? DaggerMark::DoubleDagger : DaggerMark::None;
}

QString GetBarPairPart(const QString& text, DaggerMark side)
{
    const auto bar = text.indexOf(u'|');
    if (bar < 0)
        return text;
    return side == DaggerMark::Dagger ? TrimLeft(text.mid(bar + 1)) : TrimRight(text.left(bar));
}

void StripWordMarks(QString& word)
{
    word.replace(NoBreakSpace, u' ').remove(u'†').remove(u'‡').remove(u'°');
}

bool EndsWithNoBreakSpace(const QString& text)
{
    return text.size() >= 2 && text.endsWith(NoBreakSpace);
}

QString NextWordVariant(int& step, const QString& word, bool shortForm, bool& last)
{
    QString variant = word;
    if (step & StripTrailing)
        variant = WideStripTrailingPunct(variant);
    if (step & StripLeading)
        variant = WideStripLeadingPunct(variant);
    if (step & LowerFirst)
        variant = WideLowerFirstLetter(variant);
    if ((step & UpperLast) && WideHasOneLowerLetter(variant))
        variant = WideUpperLastLetter(variant);
    last = ++step >= (shortForm ? ShortFormSteps : FullFormSteps);
    return variant;
}

bool SearchWordVariants(const QString& word, QString& variant, const std::function<bool(const QString&)>& test,
                        bool shortForm)
{
    if (!WideHasLetterOrDigit(word))
        return false;
    // The caller may pass one string as both word and variant.
    const QString original = word; // NOLINT(performance-unnecessary-copy-initialization): see above
    QString previous;
    int step = 0;
    for (bool last = false; !last; previous = variant) {
        variant = NextWordVariant(step, original, shortForm, last);
        if (variant.isEmpty())
            return false;
        if (variant != previous && test(variant))
            return true;
    }
    return false;
}
