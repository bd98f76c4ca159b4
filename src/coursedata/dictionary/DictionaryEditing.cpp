// Changing the learner's copy of the dictionary, and word lists that go in and out.
#include "coursedata/dictionary/DictIF2.h"

#include "base/BFMisc.h"
#include "coursedata/course/PrjIF.h"
#include "platform/core/Files.h"
#include "platform/core/Format.h"
#include "platform/core/Paths.h"
#include "platform/core/Streams.h"
#include "platform/core/StringList.h"
#include "platform/core/Text.h"
#include "platform/core/Zip.h"

#include <QSet>

#include <algorithm>

namespace {

const QString ExampleSeparator = " ~ ";

QString AppendLine(const QString& old, const QString& line)
{
    return Trim(Trim(old) + "\r\n" + line);
}

bool HasExtension(const QString& name, const char* extension)
{
    return SameText(ExtractFileExt(name), extension);
}

const QStringList MediaColumns{"MEDIA_M", "MEDIA_F", "MEDIA_M_2", "MEDIA_F_2"};

// A word's sound is the file of its reference's name (the part before any ":") with ".mp3", in the dictionary's
// folder; names compare as that folder does, without case.
QString SoundName(const QString& reference)
{
    return reference.section(u':', 0, 0);
}

QString RenamedSound(const QString& reference, const QHash<QString, QString>& renamed)
{
    const QString name = SoundName(reference);
    const auto found = renamed.find(name.toLower());
    return found == renamed.end() ? reference : *found + reference.mid(name.size());
}

QString WithoutStars(QString word)
{
    while (word.endsWith(u'*'))
        word.chop(1);
    return word;
}

// The words of the set whose references name that sound, as they were before an import starred them.
QSet<QString> WordsSounding(const TDataSet& data, const QString& sound)
{
    QSet<QString> words;
    const int wordColumn = data.FindColumn("WORD");
    for (const QString& column : MediaColumns) {
        const int media = data.FindColumn(column);
        for (int row = 0; media >= 0 && wordColumn >= 0 && row < data.RowCount(); ++row) {
            if (SameText(SoundName(ExtractFileName(data.Text(row, media))), sound))
                words << WithoutStars(data.Text(row, wordColumn));
        }
    }
    return words;
}

} // namespace

struct TDictionaryInterface::TTabEntry
{
    QString Word;
    QStringList Translations;
    QStringList Examples;
    QStringList ExampleTranslations;

    void AddLine(const QString& line)
    {
        Translations << (line.contains(u'\t') ? line.section(u'\t', 1, 1) : line);
        if (line.count(u'\t') < 2)
            return;
        const QString example = line.section(u'\t', 2);
        if (!example.contains(ExampleSeparator))
            throw Exception(Format("Failed to parse \"%s\"", line));
        Examples << example.section(ExampleSeparator, 0, 0);
        ExampleTranslations << example.section(ExampleSeparator, 1);
    }
};

TDataSet& TDictionaryInterface::ClientData()
{
    if (!data_)
        throw EInvalidOperation("The dictionary has no client dataset!");
    return *data_;
}

int TDictionaryInterface::GenRunTimeWordID()
{
    if (!data_)
        throw EInvalidOperation("GenRunTimeWordID only supported with client datasets!");
    if (nextRunTimeID_ == INT_MAX)
        throw ERangeError("The dictionary has no free ID left!");
    return nextRunTimeID_++;
}

void TDictionaryInterface::WriteHeadword(int row, const QString& article, int gender, const QString& word)
{
    TDataSet& data = ClientData();
    // A course without the column for them still lets the learner give a word its article and genders.
    const auto write = [&](const char* column, int value) {
        if (value != 0 && !data.Has(column))
            data.AddColumn({column, TDataSet::ColumnType::SmallInteger});
        if (data.Has(column))
            data.Set(row, column, value);
    };
    data.Set(row, "WORD", word);
    write("ARTICLE", ArticleToCode(language_, article));
    write("GENDER", gender);
}

void TDictionaryInterface::AddEntry(int id, const QString& article, int gender, const QString& word)
{
    if (!data_)
        return;
    if (FindBrowseRecord(id) || (!IsWordlessEntry(id, word) && FindWord(word)))
        RaiseDuplicateEntry();
    const int row = data_->AppendRow();
    data_->Set(row, "ID", id);
    if (keyLayout_ == TKeyLayout::ByID)
        data_->Set(row, "LANGUAGE", language_);
    WriteHeadword(row, article, gender, word);
    IndexRow(row);
}

void TDictionaryInterface::UpdateEntry(int id, const QString& article, int gender, const QString& word)
{
    const TDictionaryInfo* entry = data_ ? FindBrowseRecord(id) : nullptr;
    if (!entry)
        return;
    const TDictionaryInfo* other = IsWordlessEntry(id, word) ? nullptr : index_.FindWord(word, entry->Language);
    if (other && other != entry)
        RaiseDuplicateEntry();
    const int row = entry->Row;
    WriteHeadword(row, article, gender, word);
    index_.Delete(id);
    IndexRow(row);
}

void TDictionaryInterface::SetTranslations(int id, const QString& sentence, const TTranslations& translations,
                                           bool append)
{
    const TDictionaryInfo* entry = data_ ? FindBrowseRecord(id) : nullptr;
    if (!entry)
        return;
    const auto write = [&](const QString& column, const QString& text) {
        // The course may have no column for this translation language, and the learner's text must not get lost.
        if (!data_->Has(column))
            data_->AddColumn({column, TDataSet::ColumnType::Memo});
        data_->Set(entry->Row, column, append ? AppendLine(ReadText(id, column), text) : text);
    };
    const QString suffix = GetTranslationSuffix(ProjectInterface().GetTranslationLanguage());
    write("SENTENCE", sentence);
    if (keyLayout_ == TKeyLayout::ByID) {
        write("PRIMARYTRANSLATION_" + suffix, translations.Primary);
        write("SECONDARYTRANSLATION_" + suffix, translations.Secondary);
        write("TRANSLATIONSENTENCE_" + suffix, translations.Sentences);
    } else {
        write("TRANSLATION_" + suffix, FormatTranslationText(translations));
    }
    modified_ = true;
}

void TDictionaryInterface::DeleteEntry(int id)
{
    const TDictionaryInfo* entry = FindBrowseRecord(id);
    if (!data_ || !entry)
        return;
    const int row = entry->Row;
    index_.Delete(id);
    data_->DeleteRow(row);
    index_.RowDeleted(row);
    modified_ = true;
}

void TDictionaryInterface::SaveToFile(TStream& stream) const
{
    if (data_)
        stream.WriteBytes(data_->ToBytes());
}

void TDictionaryInterface::LoadFromFile(TStream& stream)
{
    if (!data_)
        return;
    data_ = ParseDictionary(stream.ReadToEnd());
    modified_ = true;
    DetermineLayout();
    BuildIndex();
}

std::string TDictionaryInterface::ExportEntries(const TSortedIDList& ids) const
{
    if (!data_)
        return {};
    TDataSet list(data_->Columns());
    const int idColumn = data_->ColumnIndex("ID");
    const int wordColumn = data_->ColumnIndex("WORD");
    for (int row = 0; row < data_->RowCount(); ++row) {
        const int id = data_->Integer(row, idColumn);
        // A list is of words: a card without one stays with the plan that has it.
        if (ids.Contains(id) && !IsWordlessEntry(id, data_->Text(row, wordColumn)))
            list.AppendRow(*data_, row);
    }
    return list.ToBytes();
}

void TDictionaryInterface::ExportEntries(const TSortedIDList& ids, const QString& fileName) const
{
    if (data_)
        SafeSave(fileName, ExportEntries(ids));
}

void TDictionaryInterface::ImportArchive(TSortedIDList& ids, const QString& fileName)
{
    if (!data_)
        return;
    if (!HasExtension(fileName, ".zip"))
        return MergeDataStream(ids, ParseDictionary(ReadFileBytes(fileName)));

    const TZipArchive archive = TZipArchive::Read(ReadFileBytes(fileName));
    std::vector<TDataSet> lists;
    for (const auto& [name, bytes] : archive.Members()) {
        if (HasExtension(name, ".cds") && !SameText(ExtractFileName(name), DataFileName))
            lists.push_back(ParseDictionary(bytes));
    }
    QHash<QString, QString> renamed;
    for (const auto& [name, bytes] : archive.Members()) {
        // A sound without a name is one that no reference can name.
        const QString sound = ChangeFileExt(ExtractFileName(name), {});
        if (!HasExtension(name, ".mp3") || sound.isEmpty() || !ConfinePath(DictionaryFolder, sound + ".mp3"))
            continue;
        const QString target = renamed.value(sound.toLower(), sound);
        const QString path = *ConfinePath(DictionaryFolder, target + ".mp3");
        if (FileExists(path) && ReadFileBytes(path) == bytes)
            continue;
        if (target == sound && FileExists(path) && TakesSoundOfOtherWords(sound, lists)) {
            const QString aside = UnusedSoundName(sound, archive, lists);
            renamed.insert(sound.toLower(), aside);
            SafeSave(*ConfinePath(DictionaryFolder, aside + ".mp3"), bytes);
        } else {
            SafeSave(path, bytes);
        }
    }
    for (const TDataSet& list : lists)
        MergeDataStream(ids, list, renamed);
}

// A newer recording of the same words may replace their sound, but no word of the learner's may take on the sound
// of another.
bool TDictionaryInterface::TakesSoundOfOtherWords(const QString& sound, const std::vector<TDataSet>& lists) const
{
    QSet<QString> arriving;
    for (const TDataSet& list : lists)
        arriving.unite(WordsSounding(list, sound));
    return !WordsSounding(*data_, sound).subtract(arriving).isEmpty();
}

// Free on disk and named by no word, neither the learner's nor the archive's, nor by a later sound of the archive.
QString TDictionaryInterface::UnusedSoundName(const QString& sound, const TZipArchive& archive,
                                              const std::vector<TDataSet>& lists) const
{
    const auto named = [&](const QString& name) {
        const auto inArchive = [&](const TZipArchive::Member& member) {
            return SameText(ChangeFileExt(ExtractFileName(member.Name), {}), name);
        };
        const auto inList = [&](const TDataSet& list) { return !WordsSounding(list, name).isEmpty(); };
        return !WordsSounding(*data_, name).isEmpty() || std::ranges::any_of(archive.Members(), inArchive) ||
               std::ranges::any_of(lists, inList);
    };
    for (int number = 2;; ++number) {
        const QString name = Format("%s_%d", sound, number);
        const auto path = ConfinePath(DictionaryFolder, name + ".mp3");
        if (path && !FileExists(*path) && !named(name))
            return name;
    }
}

void TDictionaryInterface::MergeDataStream(TSortedIDList& ids, const TDataSet& source,
                                           const QHash<QString, QString>& renamedSounds)
{
    TDataSet& data = ClientData();
    QStringList columns =
        QStringList{"TRANSCRIPTION", "INFOFLAGS", "WORDLEVEL", "CONTENTFEATURES", "SENTENCE"} + MediaColumns;
    // The new entry keeps no article code of the list, and takes its grammar flags only in the layout whose
    // entries carry their language.
    if (keyLayout_ == TKeyLayout::ByID)
        columns << "GENDER";
    // Only the translation columns that this layout reads: a list from another layout brings none.
    const QStringList translationColumns =
        keyLayout_ == TKeyLayout::ByID
            ? QStringList{"PRIMARYTRANSLATION_", "SECONDARYTRANSLATION_", "TRANSLATIONSENTENCE_"}
            : QStringList{"TRANSLATION_"};
    for (const TLanguage language : ProjectInterface().GetTranslationLanguageSet()) {
        for (const QString& prefix : translationColumns)
            columns << prefix + GetTranslationSuffix(language);
    }
    columns.removeIf([&](const QString& column) { return !source.Has(column); });
    for (const QString& column : columns) {
        // The learner who made the list may have written into a column that the course lacks.
        if (!data.Has(column) && (column == "SENTENCE" || column.contains("TRANSLATION")))
            data.AddColumn({column, TDataSet::ColumnType::Memo});
    }
    columns.removeIf([&](const QString& column) { return !data.Has(column); });

    for (int sourceRow = 0; sourceRow < source.RowCount(); ++sourceRow) {
        QString word = source.Text(sourceRow, source.ColumnIndex("WORD"));
        while (FindWord(word))
            word += u'*';
        const int id = GenRunTimeWordID();
        AddEntry(id, {}, 0, word);
        const int row = FindBrowseRecord(id)->Row;
        for (const QString& column : columns) {
            const QString value = source.Text(sourceRow, source.ColumnIndex(column));
            data.Set(row, column,
                     column.startsWith("MEDIA_") ? RenamedSound(ExtractFileName(value), renamedSounds) : value);
        }
        index_.Delete(id);
        IndexRow(row);
        ids.Add(id);
    }
}

void TDictionaryInterface::ImportTabFile(TSortedIDList& ids, const QString& fileName)
{
    if (!data_)
        return;
    std::vector<TTabEntry> entries;
    // Only lines in a row make one entry: a line without a word adds none, but ends the entry before it.
    bool continues = false;
    for (const QString& line : SplitLines(DecodeTextFile(ReadFileBytes(fileName)))) {
        const QString word = line.section(u'\t', 0, 0);
        if (Trim(word).isEmpty()) {
            continues = false;
            continue;
        }
        if (!continues || entries.back().Word != word)
            entries.push_back({word});
        entries.back().AddLine(line);
        continues = true;
    }
    for (const TTabEntry& entry : entries)
        ids.Add(ImportTabEntry(entry));
}

int TDictionaryInterface::ImportTabEntry(const TTabEntry& entry)
{
    if (!FindWord(entry.Word))
        AddEntry(GenRunTimeWordID(), {}, 0, entry.Word);
    const int id = FindWord(entry.Word)->ID;

    // An imported word keeps the translations of its examples in angle brackets behind its own.
    const QString suffix = GetTranslationSuffix(ProjectInterface().GetTranslationLanguage());
    const QString column = (keyLayout_ == TKeyLayout::ByID ? "PRIMARYTRANSLATION_" : "TRANSLATION_") + suffix;
    QString words = ReadText(id, column);
    const QString sentences = AppendLine(ExtractSentenceParts(words), JoinLines(entry.ExampleTranslations));
    const QString translation =
        AppendLine(AppendLine(words, entry.Translations.join("; ")), WrapSentenceLines(sentences));

    SetTranslations(id, JoinLines(entry.Examples), {}, true);
    ClientData().Set(FindBrowseRecord(id)->Row, column, translation);
    return id;
}
