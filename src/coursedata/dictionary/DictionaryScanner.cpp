#include "coursedata/dictionary/DictionaryScanner.h"

#include "base/BFMisc.h"
#include "coursedata/course/TextMarkup.h"
#include "coursedata/course/WordVariants.h"
#include "coursedata/dictionary/DictIF2.h"
#include "platform/core/StringList.h"
#include "platform/core/Text.h"

namespace {

constexpr TCharSet StartChars = WordChars + "[\\{~";
constexpr TCharSet AlternativeStops = WordChars + ";|}";

// Cuts a marked-up text into words. Markup inside a word is cut out, and the halves are joined.
class TWordCutter
{
public:
    TWordCutter(const QString& text, TExerciseType kind) : rest_(text), kind_(kind) {}

    QStringList Run()
    {
        while (SkipTo(StartChars)) {
            if (Accept("~"))
                Step();
            else if (Accept("\\"))
                SkipEscape();
            else if (Accept("["))
                SkipPast("]");
            else if (Accept("{"))
                ReadGroup();
            else
                ReadWord();
        }
        EndWord();
        return words_;
    }

private:
    bool At(const TCharSet& set) const { return !rest_.isEmpty() && WideCharInSet(rest_.front(), set); }
    void Step() { rest_ = rest_.mid(1); }

    bool Accept(const TCharSet& set)
    {
        const bool found = At(set);
        if (found)
            Step();
        return found;
    }

    void SkipPast(const TCharSet& closer)
    {
        PWideSkipUntil(rest_, closer);
        Step();
    }

    // What is skipped here ends a word. False at the end of the text.
    bool SkipTo(const TCharSet& set)
    {
        if (PWideSkipUntil(rest_, set) > 0)
            EndWord();
        return !rest_.isEmpty();
    }

    void EndWord()
    {
        if (!word_.isEmpty())
            words_ << std::exchange(word_, {});
    }

    QString ReadRun() { return PWideReadWhile(rest_, WordChars).remove(u'°'); }

    void SkipEscape()
    {
        if (Accept("W")) {
            if (At("(")) {
                PWideSkipUntil(rest_, ")\r");
                Accept(")");
            }
        } else if (Accept("#")) {
            Accept("123");
        } else if (Accept("~")) {
            Accept("#*abcdefghijklmnopqrstuvwxyz");
        } else if (Accept("ox")) {
            PWideSkipWhile(rest_, "0123456789");
        } else {
            Step();
        }
    }

    void ReadWord()
    {
        word_ += ReadRun();
        // A no-break space joins words across the end of a line, too.
        if (EndsWithNoBreakSpace(word_) && Accept("\r")) {
            Step();
            word_ += ReadRun();
        }
    }

    // Only the first alternative of a group counts.
    void ReadGroup()
    {
        const bool holdsNoText =
            At("\\") || (kind_ == TExerciseType::DragDrop && At("[")) || (kind_ == TExerciseType::Answer && At("#"));
        while (!holdsNoText && SkipTo(AlternativeStops) && !At(";|}")) {
            const QString piece = ReadRun();
            if (kind_ == TExerciseType::DragDrop)
                words_ << piece;
            word_ += piece;
        }
        SkipPast("}");
    }

    QStringView rest_;
    TExerciseType kind_;
    QString word_;
    QStringList words_;
};

bool UsesMarkersAsItems(TExerciseType type)
{
    using enum TExerciseType;
    return type == DragDrop || type == MultipleChoice || type == ScrambledTable || type == PictureChoice;
}

} // namespace

bool TLessInvariant::operator()(const QString& a, const QString& b) const
{
    return WideCompareInvariant(a, b) < 0;
}

QString CleanScanWord(QString word)
{
    word = Trim(word.replace(QChar::Nbsp, u' '));
    return word.endsWith(u',') ? word.chopped(1) : word;
}

QString ExtractQuotedPart(QString& text)
{
    const qsizetype start = text.indexOf(u'"');
    const qsizetype end = text.indexOf(u'"', start + 1);
    if (end < 0)
        return {};
    QString part = text.mid(start, end + 1 - start);
    text.remove(0, end + 1);
    return part;
}

bool TScanWordList::AddWord(QString word, int itemID, bool mark1, bool mark2, bool raw)
{
    if (!raw) {
        word = CleanScanWord(word);
        if (!WideHasAlphaNum(word))
            return false;
    }
    const auto [place, isNew] = try_emplace(word);
    TScanWordInfo& info = place->second;
    if (isNew)
        info.Excluded = Exclusions.contains(word);
    if (const DaggerMark mark = GetDaggerMark(word); mark != DaggerMark::None)
        info.DaggerKinds |= 1u << int(mark);
    info.Mark1 |= mark1;
    info.Mark2 |= mark2;
    ++info.Occurrences;
    info.ItemIDs.Add(itemID);
    return isNew;
}

void TScanWordList::AddText(int itemID, TExerciseType kind, bool mark1, const QString& text, const QString& exclusions,
                            bool mark2)
{
    Exclusions = SplitCommaText(exclusions, u';');
    for (const QString& word : TWordCutter(text, kind).Run())
        AddWord(word, itemID, mark1, mark2);
}

void TScanner::Clear()
{
    UniqueWords.clear();
    Words.clear();
    scanned_ = false;
    DoStatus({});
}

void TScanner::BeginScan()
{
    DoStatus("Scanning...");
}

void TScanner::ScanItems(const TExerciseCacheList& items)
{
    for (const auto& [id, item] : items) {
        if (!item.Options.Has(ExerciseOption::NoDictionary))
            ScanItem(item);
    }
}

void TScanner::ScanItem(const TExerciseCache& item)
{
    const auto scan = [&](const QString& text) {
        Words.AddText(item.ID, item.Type, true, text, item.Exclusions, true);
    };
    bool tildeFollows = false;
    const QString text = UsesMarkersAsItems(item.Type) ? item.MEX : StripBracketTags(item.MEX, true);
    scan(StripTildeArguments(StripDoubleParenComments(text), tildeFollows));

    QString answers = item.MDATA;
    for (QString answer; !(answer = ExtractQuotedPart(answers).remove(u'"')).isEmpty();) {
        if (!answer.contains(u':'))
            scan(answer);
    }
}

void TScanner::ScanText(int id, const QString& text, bool mark1, bool mark2)
{
    Words.AddText(id, TExerciseType::None, mark1, text, {}, mark2);
}

void TScanner::EndScan()
{
    scanned_ = true;
    DoStatus("Scanned");
}

void TScanner::MapWords()
{
    if (!std::exchange(scanned_, false))
        return;
    DoStatus("Mapping...");
    UniqueWords.clear();
    for (auto& [word, info] : Words) {
        if (TDictionaryInfo* entry =
                info.Excluded || info.Entry.ID != 0 ? nullptr : DictionaryInterface().LookupWord(word)) {
            ++entry->Occurrences;
            info.Entry = *entry;
        }
        if (info.Entry.ID != 0)
            UniqueWords.emplace(info.Entry.ID, &info);
    }
    DoStatus("Mapped");
}

void TScanner::DoStatus(const QString& text) const
{
    if (OnStatus)
        OnStatus(text);
}
