// pack_sample SAMPLE_FOLDER OUTPUT_FOLDER HELP_FOLDER: packs the sample course, once for each layout. The help
// folder is given relative to the Player's own folder, from which the Player finds it.
#include "Conversations.h"
#include "Dialogues.h"
#include "Exercises.h"
#include "ProfileTemplate.h"
#include "Scenes.h"
#include "Speech.h"
#include "base/VekTypes.h"
#include "base/program/AppTexts.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Files.h"
#include "platform/core/Format.h"
#include "platform/core/Zip.h"

#include <QCoreApplication>
#include <QDir>

#include <iostream>
#include <set>

namespace {

constexpr int FirstWordID = 50001;
constexpr int BeginnersWordLevel = 2;
constexpr QSize ProductPictureSize{212, 290};

void AddInterfaceTexts(const QString& path, TPool& pool)
{
    const std::vector<QStringList> rows = ReadRows(path, 3);
    for (const TAppTextEntry& entry : AppTextEntries()) {
        const QString name = QString::fromStdString(std::string(entry.Identifier));
        const auto row = std::ranges::find(rows, name, [](const QStringList& cells) { return cells.front(); });
        if (row == rows.end())
            throw Exception(Format("%s lacks %s", path, name));
        pool.Text(row->at(1), row->at(2), entry.ID);
    }
}

TTableWriter CommandTable(const QString& path, TPool& pool)
{
    TTableWriter table("_APC",
                       {Column::Integer("COMMANDITEMID").Key(), Column::Integer("TEXTPOOLID"), Column::Memo("VOCARO")});
    for (const QStringList& row : ReadRows(path, 3))
        table.Row({row[0].toInt(), pool.Text(row[1], row[2]), row[1]});
    return table;
}

TTableWriter ErrorTable(const QString& path, TPool& pool)
{
    TTableWriter table("_ERR", {Column::String("ID").Key(), Column::Integer("TEXT")});
    for (const QStringList& row : ReadRows(path, 3))
        table.Row({row[0], pool.Text(row[1], row[2])});
    return table;
}

TTableWriter FeatureTable(const QString& path, const QString& name, TPool& pool)
{
    TTableWriter table(name, {Column::Integer("ID").Key(), Column::Integer("TEXTID"), Column::Integer("FEATURELEVEL")});
    for (const QStringList& row : ReadRows(path, 4)) {
        if (row[0] == name)
            table.Row({row[1].toInt(), pool.Text(row[2], row[3])});
    }
    return table;
}

// The recognizer is given each word's pronunciations, alternatives separated by "/". A word without one would never
// be heard in a spoken line.
TTableWriter DictionaryTable(const QString& path, const QMap<QString, QStringList>& pronunciations, TPool& pool)
{
    TTableWriter table("_DCT", {Column::Integer("ID").Key(), Column::SmallInt("LANGUAGE"), Column::String("WORD", 80),
                                Column::SmallInt("WORDLEVEL"), Column::String("CONTENTFEATURES"),
                                Column::Blob("PRIMARYTRANSLATION_GERMAN"), Column::Blob("PRIMARYTRANSLATION_ENGLISH"),
                                Column::Blob("SENTENCE"), Column::Blob("TRANSLATIONSENTENCE_GERMAN"),
                                Column::String("MEDIA_M"), Column::String("MEDIA_F"), Column::String("TRANSCRIPTION")});
    const std::vector<QStringList> rows = ReadRows(path, 6);
    std::vector<std::pair<QString, Voice>> voices;
    for (const QStringList& row : rows) {
        if (pronunciations.value(row[0].toLower()).isEmpty())
            throw Exception(Format("%s: no pronunciation for \"%s\"", path, row[0]));
        voices.insert(voices.end(), {{row[0], Voice::Male}, {row[0], Voice::Female}});
    }
    const std::vector<QString> speech = pool.DictionarySpeech(voices);
    int id = FirstWordID;
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const QStringList& row = rows[index];
        table.Row({id++, LANG_ENGLISH, row[0], BeginnersWordLevel, row[1], row[2], row[3], row[4], row[5],
                   speech[2 * index], speech[2 * index + 1], pronunciations.value(row[0].toLower()).join(" / ")});
    }
    return table;
}

// A template such as "GPC_%.3d.JPG" names the first scene's picture with the number 1, the next one's with 2.
QString NumberedPictures(const QString& nameTemplate, const QStringList& scenes, TPool& pool)
{
    const QString number = "%.3d";
    if (!nameTemplate.contains(number))
        throw Exception(Format("\"%s\" has no place for a number of three digits", nameTemplate));
    for (int index = 0; index < scenes.size(); ++index)
        pool.Picture(QString(nameTemplate).replace(number, QString("%1").arg(index + 1, 3, 10, QChar('0'))),
                     scenes[index]);
    return nameTemplate;
}

QString SettingValue(const QStringList& row, TPool& pool)
{
    if (row[0] == "text")
        return QString::number(pool.Text(row[2], row.back()));
    if (row[0] == "picture")
        return pool.Picture(row[2]);
    if (row[0] == "pictures")
        return NumberedPictures(row[2], row.mid(3), pool);
    if (row[0] != "comments")
        return row[2];
    QStringList names;
    for (const QString& words : row.mid(2))
        names << pool.Comment(words);
    return names.join("\r\n");
}

QString SettingsText(const QString& path, TPool& pool)
{
    QString text;
    for (const QStringList& row : ReadRows(path, 3))
        text += Format("%s = \"%s\"\r\n", row[1], SettingValue(row, pool));
    return text;
}

// The keys with a capital are attributes of the node in the learning plan.
QString PlanAttributes(const TRecord& record, TPool& pool)
{
    QString attributes;
    for (const QString& key : record.Values.keys()) {
        if (key.startsWith("ProductImage"))
            attributes += Format(" %s=\"%s\"", key, pool.Picture(record[key], ProductPictureSize));
        else if (key.front().isUpper())
            attributes += Format(" %s=\"%s\"", key, record[key]);
    }
    return attributes;
}

QString Element(const TRecord& record, const std::vector<TRecord>& records, TPool& pool)
{
    QString element = Format("<%s ID=\"%d\" Pict=\"%s\"", record.Kind, record.ID, pool.Picture(record["picture"]));
    if (record.Kind == "exercise")
        return element + PlanAttributes(record, pool) + "/>\r\n";

    element += Format(" CaptionID=\"%d\"", pool.Text(record["title"]));
    if (record.Has("instruction"))
        element += Format(" Instruction=\"%d\"", pool.Text(record["instruction"]));
    if (record.Has("intro"))
        element += Format(" Intro=\"%s\"", pool.Comment(record["intro"]));
    if (record.Has("own course"))
        element += Format(" PersonalizedCourseName=\"%d\"", pool.Text(record["own course"]));
    element += PlanAttributes(record, pool) + ">\r\n";
    for (const TRecord& child : records) {
        if (child.ParentID == record.ID)
            element += Element(child, records, pool);
    }
    return element + Format("</%s>\r\n", record.Kind);
}

// The pages of the web magazine, the exit page and the portal page, and the sprites that they show.
void AddWebPages(const QString& sample, TContainerWriter& container)
{
    const QString pages = sample + "/web/";
    for (const QFileInfo& page : QDir(pages).entryInfoList({"*.HTM"}, QDir::Files))
        container.Add(page.fileName(), ReadFileBytes(page.filePath()));
    const QString sprites = sample + "/artwork/sprites/";
    for (const char* sprite : {"red-bus", "taxi"})
        container.Add(QString(sprite).toUpper() + ".SVG", ReadFileBytes(sprites + sprite + ".svg"));

    TZipArchive portal;
    portal.Put("Portal.htm", ReadFileBytes(pages + "portal/Portal.htm"));
    portal.Put("pics/train.svg", ReadFileBytes(sprites + "train.svg"));
    container.Add("Portal.zip", portal.Write());
}

struct TProject
{
    QString Title;
    QString Structure;
    QString Settings;
};

TTableWriter ProjectTable(const TProject& project, int id, const QString& moreSettings)
{
    TTableWriter table("_PRJ", {Column::Integer("ID").Key(), Column::String("PRODUCTCODE"), Column::Integer("RELEASE"),
                                Column::Memo("TITLE"), Column::Memo("SERIES"), Column::Memo("VERSION"),
                                Column::Integer("COURSELANGUAGE"), Column::String("TRANSLATIONLANGUAGES"),
                                Column::String("VIDEOSTILL"), Column::Blob("COURSE"), Column::Memo("OPTIONS"),
                                Column::String("ACTIVATOR")});
    // The course is for German speakers, so German, the first, is the translation language of a new learner; the
    // Language menu offers English as well.
    return table.Row({id, "SAMPLE", 1, project.Title, "English for beginners", "1.0", LANG_ENGLISH,
                      Format("%d,%d", int(LANG_GERMAN), int(LANG_ENGLISH)), "TUTOR.PNG",
                      project.Structure.toStdString(), project.Settings + moreSettings, "Vocaro"});
}

void Pack(const QString& sample, const QString& output, const QString& help)
{
    const QString source = sample + "/source/";
    const std::vector<TRecord> records = ReadRecords(source + "course.txt");
    // The plan finds a node by its ID alone, so a second one of an ID would never be reached.
    std::set<int> ids;
    for (const TRecord& record : records)
        if (!ids.insert(record.ID).second)
            throw Exception(Format("Two records of course.txt have the ID %d", record.ID));
    const TRecord& course = records.at(0);

    TPool pool(sample + "/artwork/sprites");
    const TProject project{SplitCells(course["title"]).front(),
                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" + Element(course, records, pool),
                           SettingsText(source + "settings.txt", pool)};
    AddInterfaceTexts(source + "interface.txt", pool);

    TContainerWriter container;
    container.Add(CommandTable(source + "commands.txt", pool))
        .Add(ErrorTable(source + "errors.txt", pool))
        .Add(DictionaryTable(source + "words.txt", SamplePronunciations(sample), pool))
        .Add(ExerciseTable(records, pool));
    AddDialogues(records, pool, container);
    AddConversations(records, pool, container);
    for (const char* name : {"_GF", "_CF", "_IF"})
        container.Add(FeatureTable(source + "features.txt", name, pool));
    for (const QFileInfo& drawing : QDir(sample + "/artwork").entryInfoList({"*.svg"}))
        container.Add(drawing.completeBaseName(), RenderDrawing(drawing.filePath()));
    pool.AddTo(container);
    AddWebPages(sample, container);
    AddSpeechData(sample, output, container);

    TContainerWriter classic = container;
    pool.AddCommentsTo(container, classic, RenderDrawing(sample + "/artwork/TUTOR.PNG.svg"));
    pool.AddPartnerVideosTo(container, classic);

    // The help is a compiled file for one layout and a page for the other, each also in German. "%s" stands for the
    // Player's folder, and "%%s" for the short code of the learner's language: D for German. English has no file of
    // its own, so it gets the file without a code.
    const auto helpPath = [&](const QString& file) { return "HelpPath = \"%s" + help + "/" + file + "\"\r\n"; };
    container
        .Add(
            ProjectTable(project, 1, "FaceLiftStyle = \"True\"\r\nOggVideos = \"True\"\r\n" + helpPath("Help_%%s.chm")))
        .Save(output + "/COURSE.BAG");
    classic.Add(ProjectTable(project, 2, "OldStyleVideos = \"True\"\r\n" + helpPath("Help_%%s.htm")))
        .Save(output + "/CLASSIC.BAG");
    QDir().mkpath(output + "/Templates");
    SafeSave(output + "/Templates/London.zip", ProfileTemplate(project.Structure, project.Title));
}

} // namespace

int main(int argc, char** argv)
{
    const QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 4) {
        std::cerr << "usage: pack_sample SAMPLE_FOLDER OUTPUT_FOLDER HELP_FOLDER\n";
        return 2;
    }
    try {
        Pack(arguments[1], arguments[2], arguments[3]);
    } catch (const std::exception& error) {
        std::cerr << "pack_sample: " << error.what() << '\n';
        return 1;
    }
}
