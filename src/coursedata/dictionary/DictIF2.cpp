#include "coursedata/dictionary/DictIF2.h"

#include "base/BFMisc.h"
#include "base/program/CourseSettings.h"
#include "base/program/MessageLog.h"
#include "base/program/UserIDs.h"
#include "coursedata/container/Bag.h"
#include "coursedata/course/AppMessageBox.h"
#include "coursedata/course/MediaNames.h"
#include "coursedata/course/PrjIF.h"
#include "coursedata/course/WordVariants.h"
#include "coursedata/dictionary/DictionaryStore.h"
#include "platform/core/Files.h"
#include "platform/core/Format.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"

#include <QRegularExpression>

namespace {

// In a table without IDs, the first row's.
constexpr int FirstImplicitID = 700000;
constexpr const char* Silence = "sil";
constexpr int WarningsBeforeQuestion = 5;

TDictionaryInterface* livingDictionary = nullptr;

int MapWordLevel(int level)
{
    if (!Settings().OldWordLevels)
        return level;
    return level == 1 || level == 2 ? level + 1 : 0;
}

// The names of our own features are in no course's dictionary.
QString FeatureNameTranscription(const QString& word, TLanguage language)
{
    if (word == "vocaro")
        return Silence;
    if (word != "Netzine")
        return {};
    switch (language) {
    case LANG_GERMAN:
        return "n E t s i: n sp";
    case LANG_ENGLISH:
    case LANG_ENGLISH_BRITISH:
        return "N EH T Z IY N sp";
    case LANG_FRENCH:
    case LANG_ITALIAN:
        return "n E t z i n sp";
    case LANG_SPANISH:
        return "n e t s i n sp";
    default:
        return Silence;
    }
}

} // namespace

// Looked up once for all rows.
struct TDictionaryInterface::TIndexColumns
{
    TDictionaryStore Store;
    int ID = Store.Column("ID");
    int Word = Store.Column("WORD");
    int Language = Store.Column("LANGUAGE");
    int Transcription = Store.Column("TRANSCRIPTION");
    int InfoFlags = Store.Column("INFOFLAGS");
    int WordLevel = Store.Column("WORDLEVEL");
    int ContentFeatures = Store.Column("CONTENTFEATURES");
    int Article = Store.Column("ARTICLE");
    int Gender = Store.Column("GENDER");
    int Media = Store.Column("MEDIA_M");
};

TDictionaryInterface& DictionaryInterface()
{
    if (!livingDictionary)
        throw EInvalidOperation("The dictionary does not exist!");
    return *livingDictionary;
}

TDictionaryInterface::TDictionaryInterface() : TBaseInterface("TDictionaryInterface")
{
    if (livingDictionary)
        throw EInvalidOperation("The dictionary exists already!");
    livingDictionary = this;
}

TDictionaryInterface::~TDictionaryInterface()
{
    livingDictionary = nullptr;
}

TDictionaryStore TDictionaryInterface::Store() const
{
    return data_ ? TDictionaryStore(*data_) : TDictionaryStore(Table());
}

QString TDictionaryInterface::DataFile() const
{
    return JoinPath(DictionaryFolder, DataFileName);
}

QString TDictionaryInterface::BackupFile() const
{
    return ChangeFileExt(DataFile(), ".~cds");
}

void TDictionaryInterface::Open(bool onlyIfPresent)
{
    language_ = ProjectInterface().GetCourseLanguage();
    if (clientDataMode_) {
        OpenClientData(onlyIfPresent);
    } else {
        Table().SetTableName(TableName);
        Table().Open();
    }
    DetermineLayout();
    CheckAudioItem();
}

void TDictionaryInterface::OpenClientData(bool onlyIfPresent)
{
    for (const QString& file : {DataFile(), BackupFile()}) {
        if (!FileExists(file))
            continue;
        try {
            data_ = ParseDictionary(ReadFileBytes(file));
            modified_ = file != DataFile();
            return Save();
        } catch (const EDataSetError& error) {
            ShowAppMessageBox(Format("%s\n\nIt is kept as \"%s\".", error.Message(), SetFileAside(file)),
                              MessageIcon::Error);
        }
    }
    if (onlyIfPresent && !Baggage().FileExists(TableName))
        StartEmptyDictionary();
    else
        BuildDictionaryDataFile();
}

// For a course without a dictionary of its own. It is written once the learner adds a word.
void TDictionaryInterface::StartEmptyDictionary()
{
    using enum TDataSet::ColumnType;
    data_ = TDataSet({{"ID", Integer},
                      {"LANGUAGE", SmallInteger},
                      {"WORD", Text},
                      {"ARTICLE", SmallInteger},
                      {"GENDER", SmallInteger}});
    modified_ = false;
}

void TDictionaryInterface::BuildDictionaryDataFile()
{
    TATable table;
    table.SetTableName(TableName);
    table.Open();
    table.CheckActive();
    data_ = TDataSet::FromTable(table);
    // Once rows can be deleted, an ID can no longer follow from a row's place.
    if (!data_->Has("ID")) {
        data_->AddColumn({"ID", TDataSet::ColumnType::Integer});
        for (int row = 0; row < data_->RowCount(); ++row)
            data_->Set(row, "ID", FirstImplicitID + row);
    }
    modified_ = true;
    Save();
}

TDataSet TDictionaryInterface::ParseDictionary(std::string_view bytes)
{
    TDataSet data = TDataSet::FromBytes(bytes);
    data.ColumnIndex("ID");
    data.ColumnIndex("WORD");
    return data;
}

void TDictionaryInterface::DetermineLayout()
{
    const TDictionaryStore store = Store();
    keyLayout_ = !store.Has("ID")        ? TKeyLayout::ByWord
                 : store.Has("LANGUAGE") ? TKeyLayout::ByID
                                         : TKeyLayout::ByWordWithID;
}

void TDictionaryInterface::CheckAudioItem() const
{
    if (Baggage().FileExists(ResolveAudioFileName("Dict", ".wav")))
        return;
    // Imported words, and those with an item of their own, do not need it.
    static const QRegularExpression refersToDict("(^|;)\\s*Dict(\\.\\w+)?\\s*([:;]|$)",
                                                 QRegularExpression::CaseInsensitiveOption);
    const TIndexColumns columns{Store()};
    for (int row = 0; row < columns.Store.RowCount(); ++row) {
        if (columns.Store.Text(row, columns.Media).contains(refersToDict))
            throw Exception("Dictionary audio does not exist!");
    }
}

void TDictionaryInterface::BuildIndex()
{
    const TIndexColumns columns{Store()};
    index_ = {};
    index_.Reserve(columns.Store.RowCount());
    nextRunTimeID_ = std::max(nextRunTimeID_, FirstUpperRangeID);
    for (int row = 0; row < columns.Store.RowCount(); ++row) {
        TDictionaryInfo entry = ReadIndexRecord(columns, row);
        const int id = entry.ID;
        const QString word = entry.Word;
        if (id >= nextRunTimeID_ && id < INT_MAX)
            nextRunTimeID_ = id + 1;
        // A card's texts under the ID of a card that is gone must not turn up on a new one.
        ReserveUserID(id);
        if (!index_.Append(std::move(entry)))
            ShowError(Format("Duplicate entry %s (%d)!", word, id), "Error");
    }
    index_.Sort();
}

TDictionaryInfo TDictionaryInterface::ReadIndexRecord(const TIndexColumns& columns, int row) const
{
    const TDictionaryStore& store = columns.Store;
    TDictionaryInfo entry{
        .ID = FirstImplicitID + row, .Word = store.Text(row, columns.Word), .Language = language_, .Row = row};
    entry.Transcription = store.Text(row, columns.Transcription);
    entry.HasAudio = !store.Text(row, columns.Media).isEmpty();
    if (keyLayout_ == TKeyLayout::ByWord)
        return entry;
    if (keyLayout_ == TKeyLayout::ByID)
        entry.Language = ToLanguage(store.Integer(row, columns.Language));
    entry.ID = store.Integer(row, columns.ID);
    entry.ContentFeatures = WideToAnsi(store.Text(row, columns.ContentFeatures));
    entry.InfoFlags = store.Integer(row, columns.InfoFlags);
    entry.Article = store.Integer(row, columns.Article);
    entry.Gender = store.Integer(row, columns.Gender);
    entry.WordLevel = MapWordLevel(store.Integer(row, columns.WordLevel));
    return entry;
}

void TDictionaryInterface::IndexRow(int row)
{
    index_.Add(ReadIndexRecord(TIndexColumns{Store()}, row));
    modified_ = true;
}

void TDictionaryInterface::Save()
{
    if (!data_ || !modified_)
        return;
    ForceDirectories(DictionaryFolder);
    SafeSave(DataFile(), data_->ToBytes(), {.BackupPath = BackupFile()});
    modified_ = false;
}

void TDictionaryInterface::Close()
{
    Save();
    data_.reset();
    TBaseInterface::Close();
}

bool TDictionaryInterface::ReleaseBrowseList()
{
    return std::exchange(index_, {}).Count() > 0;
}

TDictionaryInfo* TDictionaryInterface::LookupWord(QString word) const
{
    StripWordMarks(word);
    WideNormalizeWordPunct(word);
    QString variant;
    const auto isKnown = [&](const QString& spelling) { return FindWord(spelling) != nullptr; };
    return SearchWordVariants(word, variant, isKnown, false) ? FindWord(variant) : nullptr;
}

QString TDictionaryInterface::GetWord(int id) const
{
    const TDictionaryInfo* entry = FindBrowseRecord(id);
    return entry ? entry->Word : "?";
}

int TDictionaryInterface::GetArticle(int id) const
{
    const TDictionaryInfo* entry = FindBrowseRecord(id);
    return entry ? entry->Article : 0;
}

int TDictionaryInterface::GetGender(int id) const
{
    const TDictionaryInfo* entry = FindBrowseRecord(id);
    return entry ? entry->Gender : 0;
}

QString TDictionaryInterface::GetTranscription(int id) const
{
    const TDictionaryInfo* entry = FindBrowseRecord(id);
    return entry ? entry->Transcription : QString();
}

bool TDictionaryInterface::HasAudio(int id) const
{
    const TDictionaryInfo* entry = FindBrowseRecord(id);
    return entry && entry->HasAudio;
}

QString TDictionaryInterface::ReadText(int id, const QString& column) const
{
    const TDictionaryInfo* entry = FindBrowseRecord(id);
    return entry ? Store().Text(entry->Row, column) : QString();
}

QString TDictionaryInterface::GetReference(int id) const
{
    return data_ || keyLayout_ == TKeyLayout::ByID ? ReadText(id, "REFERENCE") : QString();
}

QString TDictionaryInterface::GetTranslationSuffix(TLanguage language) const
{
    const bool simplified = language == LANG_CHINESE && Store().Has("PRIMARYTRANSLATION_CHINESE_SIMPLIFIED");
    return simplified ? "CHINESE_SIMPLIFIED" : LanguageToIdent(language);
}

std::optional<TTranslations> TDictionaryInterface::GetTranslations(int id) const
{
    if (!FindBrowseRecord(id))
        return std::nullopt;
    return ReadTranslations(id);
}

TTranslations TDictionaryInterface::ReadTranslations(int id) const
{
    const QString suffix = GetTranslationSuffix(ProjectInterface().GetTranslationLanguage());
    if (keyLayout_ != TKeyLayout::ByID)
        return ParseTranslationText(ReadText(id, "TRANSLATION_" + suffix));
    return TTranslations{ReadText(id, "PRIMARYTRANSLATION_" + suffix), ReadText(id, "SECONDARYTRANSLATION_" + suffix),
                         ReadText(id, "TRANSLATIONSENTENCE_" + suffix)};
}

std::optional<TWordMedia> TDictionaryInterface::GetMediaFiles(int id) const
{
    if (!FindBrowseRecord(id))
        return std::nullopt;
    return ReadMediaFiles(id);
}

TWordMedia TDictionaryInterface::ReadMediaFiles(int id) const
{
    return TWordMedia{ReadText(id, "MEDIA_M"), ReadText(id, "MEDIA_F"), ReadText(id, "MEDIA_M_2"),
                      ReadText(id, "MEDIA_F_2")};
}

std::optional<TDictionaryEntry> TDictionaryInterface::ReadEntry(QString& word) const
{
    const TDictionaryInfo* found = word.isEmpty() ? nullptr : LookupWord(word);
    if (!found) {
        StripWordMarks(word);
        return std::nullopt;
    }
    word = found->Word;
    TDictionaryEntry entry{.ID = found->ID, .InfoFlags = keyLayout_ == TKeyLayout::ByWord ? 0 : found->InfoFlags};
    entry.Media = ReadMediaFiles(entry.ID);
    if (ProjectInterface().GetTranslationLanguage() != ProjectInterface().GetCourseLanguage() &&
        !Settings().NoTranslations)
        entry.Translations = ReadTranslations(entry.ID);
    if (keyLayout_ == TKeyLayout::ByID) {
        entry.Gender = found->Gender;
        entry.Reference = GetReference(entry.ID);
        entry.Inflection = ReadText(entry.ID, "INFLECTION");
    }
    return entry;
}

QString TDictionaryInterface::GetPhoneTranscription(QString word, bool quiet)
{
    if (EndsWithNoBreakSpace(word))
        word.chop(1);
    if (word == "<s>" || word == "</s>" || !WideHasLetterOrDigit(word))
        return Silence;
    const TDictionaryInfo* entry = LookupWord(word);
    QString phones = entry ? Trim(GetBarPairPart(entry->Transcription, GetDaggerMark(word)))
                           : FeatureNameTranscription(word, language_);
    if (!phones.isEmpty())
        return phones;
    const char* message =
        entry ? "Transcription empty for \"%s\"!" : "Entry missing for \"%s\" - cannot determine transcription!";
    ReportMissingTranscription(Format(message, word), quiet);
    return Silence;
}

// Only an author, who works from a folder, is stopped by a box.
void TDictionaryInterface::ReportMissingTranscription(const QString& message, bool quiet)
{
    if (quiet || transcriptionWarningsOff_ || Baggage().HasFileContainers() || Settings().DisableRecognizer)
        return LogMessage(message, 0, LogKind::Error);
    ShowAppMessageBox(message, MessageIcon::Error);
    if (++transcriptionWarnings_ % WarningsBeforeQuestion == 0)
        transcriptionWarningsOff_ = ShowAppMessageBox("Skip further warnings?", MessageIcon::Question,
                                                      MessageButtons::YesNoCancel) == MessageButton::Yes;
}

int TDictionaryInterface::UpdateTranslationFlags(int id)
{
    TDictionaryInfo* entry = FindBrowseRecord(id);
    if (!entry)
        return 0;
    // The learner's copy of such a table has gained IDs, but no flags.
    if (entry->InfoFlags == 0 && (keyLayout_ == TKeyLayout::ByWord || !Store().Has("INFOFLAGS"))) {
        const TTranslations translations = ReadTranslations(id);
        entry->InfoFlags =
            translations.Primary.isEmpty() && translations.Secondary.isEmpty() ? difNoTranslation : difTranslated;
    }
    return entry->InfoFlags;
}
