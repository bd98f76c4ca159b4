#include "plan/export/AudioExport.h"

#include "base/BFMisc.h"
#include "base/graphics/Jpeg.h"
#include "base/graphics/PictureFiles.h"
#include "base/graphics/Resample.h"
#include "base/program/AppTexts.h"
#include "base/program/CourseSettings.h"
#include "coursedata/course/DlgIF2.h"
#include "coursedata/course/ExIF.h"
#include "coursedata/course/ExerciseTracks.h"
#include "coursedata/course/MediaNames.h"
#include "coursedata/course/PrjIF.h"
#include "coursedata/course/TextIF.h"
#include "coursedata/dictionary/DictIF2.h"
#include "coursedata/dictionary/DictUtils.h"
#include "plan/export/Mp3Writer.h"
#include "plan/export/WordLists.h"
#include "plan/model/PlanEditor.h"
#include "plan/model/SagiPlan.h"
#include "platform/core/Files.h"
#include "platform/core/Format.h"
#include "platform/core/Paths.h"
#include "platform/core/Streams.h"
#include "platform/core/StringList.h"
#include "platform/core/Text.h"

#include <QDir>
#include <QRegularExpression>

namespace {

constexpr int WordsPerPage = 20;
constexpr int WordNameLimit = 128;
constexpr int ThumbnailWidth = 80;
constexpr int JpegQuality = 80;
// The silence after a part of a track, in milliseconds.
constexpr int PauseAfterIntro = 2000;
constexpr int PauseBetweenLines = 1000;
constexpr int PauseBetweenExerciseParts = 1500;
constexpr int PauseAtEnd = 500;
constexpr int PauseAroundWord = 2000;
constexpr int PauseBetweenWordParts = 500;
constexpr int PauseAfterListWord = 100;
// The longest file name, less the room for ".mp3".
constexpr int WordStemLimit = 255 - 4;

QString Caption(const TPlanNode& node)
{
    return TSagiPlan::GetNodeCaption(&node);
}

QString WordFileName(int id)
{
    return Format("!%.7x", id);
}

QString Html(const QString& text)
{
    return text.toHtmlEscaped();
}

// A player matches the song by its title as the tag has it, so the value stays as it is, but for the signs that would
// end the link or part its query.
QString QueryValue(const QString& text)
{
    QString value;
    for (const QChar c : text) {
        if (c == u'"' || c == u'&' || c == u'<' || c == u'>')
            value += Format("%%%.2X", int(c.unicode()));
        else
            value += c;
    }
    return value;
}

std::string PageText(const QString& title, const QStringList& lines)
{
    QString page = "<?xml encoding=\"UTF-8\" ?>\n" + Format("<TITLE>%s</TITLE>\n", Html(title));
    for (const QString& line : lines)
        page += line + "\n";
    return page.toStdString();
}

std::vector<TMediaID> WordMedia(int id)
{
    std::vector<TMediaID> media;
    if (const std::optional<TWordMedia> files = DictionaryInterface().GetMediaFiles(id)) {
        for (const QString* name : {&files->MediaM, &files->MediaF, &files->MediaM2, &files->MediaF2}) {
            if (!name->isEmpty())
                media.push_back(TMediaID::FromText(WideToAnsi(*name)));
        }
    }
    return media;
}

// The words that a translation refers to, written in braces.
std::vector<TMediaID> ReferredMedia(const QString& translation)
{
    std::vector<TMediaID> media;
    static const QRegularExpression reference("\\{([^{}]+)\\}");
    for (const QRegularExpressionMatch& match : reference.globalMatch(translation)) {
        if (const TDictionaryInfo* entry = DictionaryInterface().LookupWord(match.captured(1))) {
            const std::vector<TMediaID> own = WordMedia(entry->ID);
            media.insert(media.end(), own.begin(), own.end());
        }
    }
    return media;
}

// The entry on one line: its example sentences follow the translation after a blank.
QString TranslationOf(int id)
{
    const std::optional<TTranslations> translations = DictionaryInterface().GetTranslations(id);
    return translations ? SplitLines(WithoutBraces(FormatTranslationText(*translations))).join(u' ') : QString();
}

bool ContainsDialog(const TPlanNode& node)
{
    return const_cast<TPlanNode&>(node).Find(IsOfKind(inDialog)) != nullptr;
}

} // namespace

QString SafePathComponent(const QString& text, int maxBytes)
{
    QString name = WideToSafeFileName(text.simplified());
    std::ranges::replace_if(
        name, [](QChar c) { return c.unicode() < 0x20; }, u'_');
    while (name.endsWith(u'.') || name.endsWith(u' '))
        name.chop(1);
    while (name.toUtf8().size() > maxBytes)
        name.chop(name.size() >= 2 && name[name.size() - 1].isLowSurrogate() ? 2 : 1);
    return name.isEmpty() || name == "." || name == ".." ? QString("_") : name;
}

QString TAudioExport::TakePath(const QString& folder, const QString& name, const QString& extension)
{
    ForceDirectories(folder);
    QString path = JoinPath(folder, name + extension);
    for (int number = 2; taken_.contains(path.toCaseFolded()); ++number)
        path = JoinPath(folder, Format("%s (%d)%s", name, number, extension));
    taken_.insert(path.toCaseFolded());
    return path;
}

QString TAudioExport::TakeFolder(const QString& parent, const QString& name)
{
    QString folder = TakePath(parent, SafePathComponent(name), {});
    ForceDirectories(folder);
    return folder;
}

void TAudioExport::Save(const QString& path, std::string_view bytes)
{
    SafeSave(path, bytes);
    written_ << path;
}

void TAudioExport::Progress() const
{
    if (OnProgress)
        OnProgress();
}

void TAudioExport::TellProblems(const TMp3Writer& mp3) const
{
    if (!mp3.Problems().isEmpty())
        Tell(mp3.Problems().join(u'\n'));
}

void TAudioExport::TellUnlessSilent(const QString& text) const
{
    if (!SilentMode)
        Tell(text);
}

void TAudioExport::Tell(const QString& text) const
{
    if (OnMessage)
        OnMessage(text);
}

// Audio for a trainer

void TAudioExport::ExportAudio(const QString& folder, const TNodeList& selected, bool trainerMode)
{
    TNodeList nodes;
    for (TPlanNode* top : selected) {
        for (TPlanNode* node : top->Collect()) {
            if (HasExportableAudio(*node, trainerMode) && std::ranges::find(nodes, node) == nodes.end())
                nodes.push_back(node);
        }
    }
    int number = 0;
    for (const TPlanNode* node : nodes) {
        Progress();
        ++number;
        if (node->Kind() == inDialog)
            ExportDialogToTrainer(folder, number, *node);
        else if (node->Kind() == inExercise)
            ExportExerciseToTrainer(folder, number, *node);
        else if (node->Kind() == inWord)
            ExportWordToTrainer(folder, *node, trainerMode);
    }
}

void TAudioExport::ExportDialogToTrainer(const QString& folder, int number, const TPlanNode& dialog)
{
    TTrackList tracks;
    try {
        DialogInterface().LoadTracks(dialog.ID(), tracks);
    } catch (const Exception& error) {
        return Tell(Format("%s (%d): %s", Caption(dialog), dialog.ID(), error.Message()));
    }
    TMp3Writer mp3(Caption(dialog));
    if (!dialog.Proxy.Audio.isEmpty() && mp3.AddPart(TMediaID::FromText(WideToAnsi(dialog.Proxy.Audio))))
        mp3.AddSilence(PauseAfterIntro);
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        if (mp3.AddPart({tracks[i].Audio, tracks[i].Start, tracks[i].Stop}))
            mp3.AddSilence(i + 1 < tracks.size() ? PauseBetweenLines : PauseAtEnd);
    }
    TellProblems(mp3);
    if (mp3.HasAudio())
        Save(TakePath(folder, Format("%.3d_%s", number, SafePathComponent(Caption(dialog))), ".mp3"), mp3.Bytes());
}

void TAudioExport::ExportExerciseToTrainer(const QString& folder, int number, const TPlanNode& exercise)
{
    if (!ExerciseInterface().GetMEX(exercise.ID()).contains(u'~'))
        return;
    TTrackInfoList tracks;
    try {
        tracks.SetText(AnsiToWide(ExerciseInterface().GetTracks(exercise.ID())));
    } catch (const Exception& error) {
        Tell(Format("%s (%d): %s", Caption(exercise), exercise.ID(), error.Message()));
    }
    std::vector<TMediaID> parts;
    for (const TTrackInfo& track : tracks.Items) {
        for (const TMediaID& media : track.Media.Items) {
            if (media.Name.starts_with('{')) {
                const QString word = AnsiToWide(media.Name).mid(1).section(u'}', 0, 0);
                if (const TDictionaryInfo* entry = DictionaryInterface().LookupWord(word)) {
                    const std::vector<TMediaID> own = WordMedia(entry->ID);
                    parts.insert(parts.end(), own.begin(), own.end());
                }
            } else if (!media.Name.empty()) {
                parts.push_back(media);
            }
        }
    }
    if (parts.empty())
        return;
    TMp3Writer mp3(Caption(exercise));
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (mp3.AddPart(parts[i]))
            mp3.AddSilence(i + 1 < parts.size() ? PauseBetweenExerciseParts : PauseAtEnd);
    }
    TellProblems(mp3);
    if (mp3.HasAudio())
        Save(TakePath(folder, Format("%.3d_%s", number, SafePathComponent(Caption(exercise))), ".mp3"), mp3.Bytes());
}

void TAudioExport::ExportWordToTrainer(const QString& folder, const TPlanNode& word, bool trainerMode)
{
    std::vector<TMediaID> media = WordMedia(word.ID());
    if (trainerMode) {
        if (const std::optional<TTranslations> translations = DictionaryInterface().GetTranslations(word.ID())) {
            const std::vector<TMediaID> referred = ReferredMedia(translations->Primary + translations->Secondary);
            media.insert(media.end(), referred.begin(), referred.end());
        }
    }
    if (media.empty() || (trainerMode && media.size() < 2)) {
        TellUnlessSilent(Format("%s (%d) skipped!", Caption(word), word.ID()));
        return;
    }
    const QString name = Format("%s ¦ %s", Caption(word), TranslationOf(word.ID())).left(WordNameLimit);
    // The trainer finds a word by its file name, so a word of a name already written takes that file.
    const QString path = JoinPath(folder, SafePathComponent(name, WordStemLimit) + ".mp3");
    if (FileExists(path))
        TellUnlessSilent(Format("%s (%d) already exists!", Caption(word), word.ID()));
    TMp3Writer mp3(name);
    for (std::size_t i = 0; i < media.size(); ++i) {
        if (mp3.AddPart(media[i]))
            mp3.AddSilence(i == 0 || i + 1 == media.size() ? PauseAroundWord : PauseBetweenWordParts);
    }
    TellProblems(mp3);
    if (mp3.HasAudio()) {
        ForceDirectories(folder);
        Save(path, mp3.Bytes());
    }
}

// Audio for portable players

void TAudioExport::ExportPlayerAudio(const QString& folder, const TNodeList& selected)
{
    const QString title = QString(ProjectInterface().GetTitle()).replace("\r\n", " ").trimmed();
    const QString base = TakeFolder(TakeFolder(folder, "Audio"), title);
    TNodeList words, wordFolders;
    for (TPlanNode* node : selected) {
        Progress();
        switch (node->Kind()) {
        case inDialog:
            ExportDialogAudio(base, *node);
            break;
        case inCourse:
        case inFolder:
            ExportFolderAudio(base, *node);
            // Each is written with its own sub-folders.
            if (TPlanNode* dictionary = plan_.DictionaryFolder(); dictionary && node->Contains(dictionary)) {
                for (TPlanNode* wordFolder : dictionary->Children()) {
                    if (wordFolder->Kind() == inWordFolder &&
                        std::ranges::find(wordFolders, wordFolder) == wordFolders.end())
                        wordFolders.push_back(wordFolder);
                }
            }
            break;
        case inWord:
            words.push_back(node);
            break;
        case inWordFolder:
            wordFolders.push_back(node);
            break;
        default:
            break;
        }
    }
    if (!words.empty())
        ExportVocabularyAudio(base, words);
    for (const TPlanNode* wordFolder : wordFolders) {
        Progress();
        ExportWordFolderAudio(base, *wordFolder);
    }
}

void TAudioExport::ExportDialogAudio(const QString& folder, const TPlanNode& dialog)
{
    TTrackList tracks;
    try {
        DialogInterface().LoadTracks(dialog.ID(), tracks);
    } catch (const Exception& error) {
        return Tell(Format("%s (%d): %s", Caption(dialog), dialog.ID(), error.Message()));
    }
    const std::optional<QString> stem = SaveDialogMp3(folder, Caption(dialog), tracks);
    if (!stem)
        return;
    SaveDialogPage(folder, *stem, dialog);
    SaveDialogThumbnail(folder, *stem, dialog);
}

std::optional<QString> TAudioExport::SaveDialogMp3(const QString& folder, const QString& caption,
                                                   const TTrackList& tracks)
{
    TMp3Writer mp3(caption);
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        if (mp3.AddPart({tracks[i].Audio, tracks[i].Start, tracks[i].Stop}) && i + 1 < tracks.size())
            mp3.AddSilence(PauseBetweenLines);
    }
    TellProblems(mp3);
    if (!mp3.HasAudio())
        return std::nullopt;
    const QString mp3Path = TakePath(folder, SafePathComponent(caption), ".mp3");
    Save(mp3Path, mp3.Bytes());
    return ExtractFileName(mp3Path).chopped(4);
}

void TAudioExport::SaveDialogPage(const QString& folder, const QString& stem, const TPlanNode& dialog)
{
    const QString caption = Caption(dialog);
    const int descriptionID = DialogInterface().GetDescriptionID(dialog.ID());
    const QString description = descriptionID != 0 ? GetTranslatedText(descriptionID) : caption;
    const QString link =
        Format("<A HREF=\"ipod:music?artist=%s&album=%s&song=%s\">%s</A>", QueryValue(ExportArtist),
               QueryValue(Settings().AlbumTitle), QueryValue(caption), Html(GetAppText(AppiPodListen)));
    Save(TakePath(folder, stem, ".txt"), PageText(caption, {"", Html(description), "", link}));
}

void TAudioExport::SaveDialogThumbnail(const QString& folder, const QString& stem, const TPlanNode& dialog)
{
    QString picture = AnsiToWide(DialogInterface().GetTrackImage(dialog.ID()));
    if (picture.isEmpty())
        return;
    picture = AddDefaultExtension(picture, ".tif");
    try {
        TBitmap bitmap;
        if (!LoadGraphicFromBag(GetBaggageDir() + picture, bitmap) || bitmap.Width() == 0)
            return;
        const int height = std::max(1, bitmap.Height() * ThumbnailWidth / bitmap.Width());
        TMemoryStream jpeg;
        SaveBitmapAsJpeg(jpeg, Stretch(bitmap, ThumbnailWidth, height), JpegQuality);
        Save(TakePath(folder, stem, ExtractFileExt(picture)), jpeg.Bytes());
    } catch (const Exception& error) {
        Tell(Format("%s: %s", picture, error.Message()));
    }
}

void TAudioExport::ExportFolderAudio(const QString& folder, const TPlanNode& node)
{
    if (!ContainsDialog(node))
        return;
    // Word folders hold no dialogues: the dictionary's come beside the course's folders.
    const QString own = TakeFolder(folder, Caption(node));
    // A dialogue that the plan still locks or hides is on the player all the same; a folder of that kind is not.
    for (const TPlanNode* child : node.Children()) {
        const TSagiNodeType kind = child->Kind();
        if ((kind == inCourse || kind == inFolder || kind == inWordFolder) && child->IsVisible() &&
            !child->IsDisabled())
            ExportFolderAudio(own, *child);
        else if (kind == inDialog)
            ExportDialogAudio(own, *child);
    }
}

void TAudioExport::ExportVocabularyAudio(const QString& folder, const TNodeList& words)
{
    const int pages = (int(words.size()) + WordsPerPage - 1) / WordsPerPage;
    const QString pageWord = GetAppText(AppiPodWords);
    for (int page = 0; page < pages; ++page) {
        const QString pageName = words.size() <= std::size_t(WordsPerPage) ? Format("%s", pageWord)
                                 : pages < 10                              ? Format("%s %d", pageWord, page + 1)
                                 : pages < 100                             ? Format("%s %.2d", pageWord, page + 1)
                                                                           : Format("%s %.3d", pageWord, page + 1);
        const auto first = words.begin() + page * WordsPerPage;
        const auto last = words.begin() + std::min<std::ptrdiff_t>(std::ssize(words), (page + 1) * WordsPerPage);
        QStringList lines;
        for (auto word = first; word != last; ++word) {
            Progress();
            const std::vector<TMediaID> media = WordMedia((*word)->ID());
            if (media.empty())
                continue;
            const QString name = WordFileName((*word)->ID());
            TMp3Writer mp3(name);
            if (mp3.AddPart(media.front()))
                mp3.AddSilence(PauseAfterListWord);
            TellProblems(mp3);
            if (!mp3.HasAudio())
                continue;
            Save(TakePath(folder, name, ".mp3"), mp3.Bytes());
            lines << Format("<A HREF=\"ipod:music?artist=%s&album=%s&song=%s&NowPlaying=false\">%s</A>",
                            QueryValue(ExportArtist), QueryValue(Settings().AlbumTitle), QueryValue(name),
                            Html(Caption(**word)))
                  << Html(TranslationOf((*word)->ID())) << "";
        }
        const QString title = Format("%s (%s...)", pageName, SafePathComponent(Caption(**first)));
        Save(TakePath(folder, SafePathComponent(pageName), ".txt"), PageText(title, lines));
    }
}

void TAudioExport::ExportWordFolderAudio(const QString& folder, const TPlanNode& wordFolder)
{
    const QString own = TakeFolder(folder, Caption(wordFolder));
    TNodeList words;
    for (TPlanNode* child : wordFolder.Children()) {
        if (child->Kind() == inWord)
            words.push_back(child);
    }
    if (!words.empty())
        ExportVocabularyAudio(own, words);
    for (const TPlanNode* child : wordFolder.Children()) {
        if (child->Kind() == inWordFolder)
            ExportWordFolderAudio(own, *child);
    }
}

// Word lists

void TAudioExport::ExportWordLists(const QString& folder, const TNodeList& wordFolders)
{
    const QString language = LanguageCode(ProjectInterface().GetCourseLanguage());
    for (const TPlanNode* wordFolder : wordFolders) {
        Progress();
        // The application shows the title as the list's name; only the file's name must also suit the file system.
        const QString caption = Caption(*wordFolder);
        Save(TakePath(folder, SafePathComponent(caption), ".json"),
             BuildWordListJson(WideToSafeFileName(caption), language, CollectWordListEntries(*wordFolder)));
    }
}
