// The course's dictionary. It reads "_DCT.ADB", or with UseClientData a copy of it in the learner's folder, which
// also takes the learner's own words. An ID that it does not hold gives an empty or zero result.
#pragma once

#include "base/Lists.h"
#include "coursedata/course/BaseIF.h"
#include "coursedata/dictionary/DataSet.h"
#include "coursedata/dictionary/DictUtils.h"
#include "coursedata/dictionary/DictionaryIndex.h"

#include <QHash>

#include <optional>

class TDictionaryStore;
class TStream;
class TZipArchive;

// Audio references of a word: two recordings each of a male and a female voice.
struct TWordMedia
{
    QString MediaM, MediaF, MediaM2, MediaF2;
};

struct TDictionaryEntry
{
    int ID = 0;
    int InfoFlags = 0;
    int Gender = 0;
    QString Reference;
    QString Inflection;
    TWordMedia Media;
    TTranslations Translations; // empty where the course shows none
};

enum class TKeyLayout : std::uint8_t
{
    ByWord,       // no ID column; the translations are one combined text
    ByWordWithID, // likewise
    ByID          // with a LANGUAGE column, and three columns for each translation language
};

class TDictionaryInterface : public TBaseInterface
{
public:
    static constexpr const char* TableName = "_DCT.ADB";
    static constexpr const char* DataFileName = "Data.cds";

    // Main makes one after TCourseData, and so does a test. While it lives, DictionaryInterface() reaches it.
    TDictionaryInterface();
    ~TDictionaryInterface() override;

    // Start-up: set the folder and call UseClientData if the learner may add words; then Open and BuildIndex.
    QString DictionaryFolder;
    void UseClientData() { clientDataMode_ = true; }
    // A damaged "Data.cds" is reported and set aside; its backup, or else the course's table, takes its place.
    // With onlyIfPresent, a course without that table has an empty dictionary.
    void Open(bool onlyIfPresent) override;
    void BuildIndex();
    // Writes "Data.cds" if it has changed. Close does so too; the destructor does not.
    void Save();
    void Close() override;

    bool ClientDataMode() const { return clientDataMode_; }
    TKeyLayout KeyLayout() const { return keyLayout_; }
    TLanguage DictionaryLanguage() const { return language_; }
    const TDictionaryBrowserList& BrowseList() const { return index_; }

    // Null for none. The pointers last until the dictionary is changed.
    TDictionaryInfo* FindBrowseRecord(int id) const { return index_.FindID(id); }
    TDictionaryInfo* FindWord(const QString& word) const { return index_.FindWord(word, language_); }
    // Also tries other spellings of a word as it stands in a text.
    TDictionaryInfo* LookupWord(QString word) const;

    QString GetWord(int id) const; // "?" for an unknown ID
    int GetArticle(int id) const;
    int GetGender(int id) const;
    QString GetTranscription(int id) const;
    bool HasAudio(int id) const;
    QString GetSentence(int id) const { return ReadText(id, "SENTENCE"); }
    QString GetReference(int id) const;
    // In the project's translation language.
    std::optional<TTranslations> GetTranslations(int id) const;
    std::optional<TWordMedia> GetMediaFiles(int id) const;
    QString GetMediaFileName(int id) const { return ReadText(id, "MEDIA_M"); }
    // Leaves the spelling that was found in `word`.
    std::optional<TDictionaryEntry> ReadEntry(QString& word) const;
    // The recognizer's phones; "sil" where there are none, which is reported.
    QString GetPhoneTranscription(QString word, bool quiet);
    // Returns the entry's INFOFLAGS, after deriving those that the oldest layout lacks.
    int UpdateTranslationFlags(int id);

    // These need client data; without, GenRunTimeWordID throws and the others do nothing.
    int GenRunTimeWordID();
    // Both throw "Duplicate Entry", and change nothing, when another entry has that word. An entry in the user range
    // may have no word: it holds the texts and genders of a card that the learner has not named yet.
    void AddEntry(int id, const QString& article, int gender, const QString& word);
    void UpdateEntry(int id, const QString& article, int gender, const QString& word);
    void SetTranslations(int id, const QString& sentence, const TTranslations& translations, bool append = false);
    void DeleteEntry(int id);

    void SaveToFile(TStream& stream) const;
    // Throws for bytes that are no dictionary, and then changes nothing. CheckFile only throws.
    void LoadFromFile(TStream& stream);
    static void CheckFile(std::string_view bytes) { ParseDictionary(bytes); }
    // The bytes of a word list with those entries.
    std::string ExportEntries(const TSortedIDList& ids) const;
    void ExportEntries(const TSortedIDList& ids, const QString& fileName) const;
    // From a word list, or a ".zip" of word lists and their ".mp3" files.
    void ImportArchive(TSortedIDList& ids, const QString& fileName);
    // From lines of word, tab, translation and optionally tab, "sentence ~ translation".
    void ImportTabFile(TSortedIDList& ids, const QString& fileName);

private:
    struct TIndexColumns;
    struct TTabEntry;

    static TDataSet ParseDictionary(std::string_view bytes);
    bool ReleaseBrowseList() override;
    TDictionaryStore Store() const;
    QString DataFile() const;
    QString BackupFile() const;
    void OpenClientData(bool onlyIfPresent);
    void StartEmptyDictionary();
    void BuildDictionaryDataFile();
    void DetermineLayout();
    void CheckAudioItem() const;
    TDictionaryInfo ReadIndexRecord(const TIndexColumns& columns, int row) const;
    void IndexRow(int row);
    QString GetTranslationSuffix(TLanguage language) const;
    QString ReadText(int id, const QString& column) const;
    // For an entry that is known to be there.
    TTranslations ReadTranslations(int id) const;
    TWordMedia ReadMediaFiles(int id) const;
    TDataSet& ClientData();
    void ReportMissingTranscription(const QString& message, bool quiet);
    void WriteHeadword(int row, const QString& article, int gender, const QString& word);
    // The rows' sounds named in renamedSounds (by their names in lower case) take the names given there.
    void MergeDataStream(TSortedIDList& ids, const TDataSet& source, const QHash<QString, QString>& renamedSounds = {});
    bool TakesSoundOfOtherWords(const QString& sound, const std::vector<TDataSet>& lists) const;
    QString UnusedSoundName(const QString& sound, const TZipArchive& archive, const std::vector<TDataSet>& lists) const;
    int ImportTabEntry(const TTabEntry& entry);

    bool clientDataMode_ = false;
    std::optional<TDataSet> data_;
    bool modified_ = false;
    int nextRunTimeID_ = 0;
    TKeyLayout keyLayout_ = TKeyLayout::ByWord;
    TLanguage language_ = LANG_NONE;
    TDictionaryBrowserList index_;
    bool transcriptionWarningsOff_ = false;
    int transcriptionWarnings_ = 0;
};

TDictionaryInterface& DictionaryInterface();
