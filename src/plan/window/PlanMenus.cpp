#include "plan/window/PlanMenus.h"

#include "base/Languages.h"
#include "base/program/CourseSettings.h"
#include "base/program/FrameState.h"
#include "coursedata/container/Bag.h"
#include "coursedata/course/PrjIF.h"
#include "coursedata/course/TextIF.h"
#include "platform/core/Numbers.h"
#include "platform/core/Paths.h"
#include "platform/core/StringList.h"
#include "platform/core/Text.h"

#include <QActionGroup>

namespace {

using enum PlanCommand;

struct TCommandRow
{
    PlanCommand Command;
    // An application text; 0 for a caption that Caption makes.
    int TextID;
    bool Allowed = true;
    bool Checkable = false;
};

// A course that is part of the program is a finished product, whose scores are not to be boosted.
bool ProgramCarriesCourse()
{
    static const bool carries = FileHasBaggage(ProgramFileName());
    return carries;
}

std::vector<TCommandRow> CommandRows(bool courseHasExercises)
{
    const TCourseSettings& s = Settings();
    const TFrameState& frame = FrameState();
    const bool editable = !s.ReadOnlySP;
    const bool words = frame.WordFolderPresent;
    return {
        {NewFolder, AppCaptionNewFolder, editable},
        {NewTest, AppCaptionNewTest, editable && s.SagiPlanInsertTest},
        {NewExam, AppNewExamCaption, editable && frame.MyExamsPresent},
        {NewWord, AppCaptionNewWord, s.VT},
        {DefineExam, AppDefineExamCaption, frame.MyExamsPresent},
        {Copy, AppMenuCopy, editable},
        {Paste, AppMenuPaste, editable},
        {Delete, AppMenuDel, editable},
        {Reset, AppMenuReset},
        {InsertBookmark, AppMenuInsertNote, s.BookmarksEnabled},
        {RemoveBookmark, AppMenuDeleteNote, s.BookmarksEnabled},
        {AddWords, AppCaptionAddWords, words && courseHasExercises},
        {Review, AppCaptionWordReview, words},
        {SortWords, AppCaptionWordSort, words},
        {InsertInCompartment, AppInsertInCompartment, words},
        {SaveNode, AppVocabularySaveCaption, s.VT},
        {LoadNode, AppVocabularyLoadCaption, s.VT},
        {WordList, AppCaptionVocabularyList, s.VT},
        {Print, AppGenericPrintCaption, s.ExercisePrint},
        {BookPrint, AppBookPrintCaption, s.BookPrintEnabled},
        {PrintCards, AppPrintCardsCaption, words && s.CardPrintEnabled},
        {AudioExport, AppAudioExportCaption, s.AudioExportEnabled},
        {AudioTrainer, AppAudioTrainerCaption, s.AudioTrainerEnabled},
        {PlayerExport, AppiPodExport, s.iPodLearning},
        {Debug, 0, frame.DeveloperMode},
        {ShowCurrent, AppMenuCurrentPos, !s.GrayStyle},
        {Search, AppSearchCaption, s.SearchEnabled},
        {PrintPlan, AppSagiPlanPrintCaption, s.SagiPlanPrint},
        {PrintContent, AppMenuPrintContentList, s.PrintContentEnabled},
        {SavePlan, AppMenuSagiPlanNodeSave, s.SagiPlanSaveLoad || s.SagiPlanSave},
        {LoadPlan, AppMenuSagiPlanNodeLoad, s.SagiPlanSaveLoad || s.SagiPlanLoad},
        {Backup, AppSagiPlanBackupCaption, s.BackupRestore},
        {Restore, AppSagiPlanRestoreCaption, s.BackupRestore},
        {Upload, AppSagiPlanUpload, s.SagiPlanUpload},
        {Special, 0, s.QuornelStyle},
        {Quit, AppMenuQuit},
        {Video, AppMenuVideoTutor, !s.StartStyleGroup && !s.VideoTutorExtended, true},
        {Tutor, s.FaceLiftStyle ? AppMenuVideoTutor : AppMenuTutor, !s.StartStyleGroup && s.VideoTutorExtended},
        {TutorOff, AppMenuOff, true, true},
        {TutorAudio, AppMenuAudio, true, true},
        {TutorVideo, AppMenuVideo, s.EnableVideos, true},
        {Transcription, AppMenuVideoTranscription, s.VideoTranscriptions, true},
        {Translate, AppMenuTranslate, s.TranslateVisible && !s.NoTranslations, true},
        {Recognizer, AppCaptionRecognizer, s.RecognizerSwitch, true},
        {Duplex, AppCaptionDuplex, !s.StartStyleGroup && !s.GlobalDuplexHidden, true},
        {Calibrate, s.FaceLiftStyle ? AppMenuAudioSettings : AppCaptionCalibrate},
        {ResultBoost, 0, !ProgramCarriesCourse(), true},
        {StayOnTop, AppMenuStayOnTop, true, true},
        {FocusMouse, AppMenuMouseFocus, !s.GrayStyle, true},
        {MainSetup, AppMenuGenericSetup, s.MainSetupEnabled},
        {NewsfeedSetup, AppMenuFeedSetup, s.NewsfeedSetupEnabled},
        {Help, AppMenuHelp, s.Help},
        {Info, s.FaceLiftStyle ? AppMenuInfo : 0},
    };
}

QString VerbTablesCaption()
{
    switch (ProjectInterface().GetTranslationLanguage()) {
    case LANG_ENGLISH:
        return "Verb tables";
    case LANG_FRENCH:
        return "Tableaux des conjugaisons";
    case LANG_ITALIAN:
        return "Tabelle dei verbi";
    case LANG_RUSSIAN:
        return "Таблицы глаголов";
    case LANG_SPANISH:
        return "Tabla de verbos";
    default:
        return "Verbtabellen";
    }
}

QString Caption(const TCommandRow& row)
{
    switch (row.Command) {
    case Debug:
        return "Debug";
    case ResultBoost:
        return "Result Boost";
    case Special:
        return VerbTablesCaption();
    case WordList:
        return GetAppText(row.TextID) + " (JSON)";
    case PrintPlan:
    case SavePlan:
    case LoadPlan:
        return GetAppText(row.TextID).replace("SagiPlan", Settings().SagiPlanName);
    default:
        return row.TextID ? GetAppText(row.TextID) : "Info";
    }
}

QString InternetCaption()
{
    const QString caption = GetAppText(AppMenuInternet);
    return caption.startsWith(u'«') && !Settings().InternetMenuName.isEmpty() ? Settings().InternetMenuName : caption;
}

} // namespace

QStringList InternetEntryParts(const QString& entry)
{
    return SplitCommaText(entry, u',', true);
}

TPlanMenus::TPlanMenus(QWidget& window)
    : NodePopupMenu(&window), ActionsPopupMenu(&window), OptionsPopupMenu(&window), InternetPopupMenu(&window),
      HelpPopupMenu(&window), TutorMenu(&window), CompartmentMenu(&window)
{
    for (const TCommandRow& row : CommandRows(courseHasExercises_)) {
        QMenu* submenu = row.Command == Tutor                 ? &TutorMenu
                         : row.Command == InsertInCompartment ? &CompartmentMenu
                                                              : nullptr;
        QAction* action = submenu ? submenu->menuAction() : new QAction(&window);
        action->setCheckable(row.Checkable);
        items_[row.Command] = {action};
        QObject::connect(action, &QAction::triggered, &window, [this, command = row.Command] { Execute(command); });
    }
    auto* tutorModes = new QActionGroup(&window);
    for (const PlanCommand mode : {TutorOff, TutorAudio, TutorVideo})
        tutorModes->addAction(&Item(mode));

    AddLanguageItems();
    Fill(NodePopupMenu, {{NewFolder, NewTest, NewExam, NewWord, DefineExam},
                         {Copy, Paste, Delete},
                         {Reset},
                         {InsertBookmark, RemoveBookmark},
                         {AddWords, Review, SortWords, InsertInCompartment, SaveNode, LoadNode, WordList},
                         {Print, BookPrint, PrintCards},
                         {AudioExport, AudioTrainer, PlayerExport},
                         {Debug}});
    Fill(ActionsPopupMenu, {{ShowCurrent, Search},
                            {PrintPlan, PrintContent},
                            {SavePlan, LoadPlan, Backup, Restore, Upload},
                            {Special},
                            {Quit}});
    Fill(OptionsPopupMenu, {{Video, Tutor, Transcription, Translate},
                            {Recognizer, Duplex, Calibrate, ResultBoost},
                            {StayOnTop, FocusMouse},
                            {MainSetup, NewsfeedSetup}});
    Fill(TutorMenu, {{TutorOff, TutorAudio, TutorVideo}});
    Fill(HelpPopupMenu, {{Help}, {Info}});
    AddInternetItems();
    UpdateTexts();
    UpdateVisibility();
}

// Qt leaves out the separators that end up at an edge or beside each other.
void TPlanMenus::Fill(QMenu& menu, std::initializer_list<std::initializer_list<PlanCommand>> groups)
{
    for (const auto& group : groups) {
        menu.addSeparator();
        for (const PlanCommand command : group)
            menu.addAction(&Item(command));
    }
}

void TPlanMenus::AddLanguageItems()
{
    const QStringList numbers = SplitCommaText(AnsiToWide(ProjectInterface().GetTranslationLanguages()));
    if (numbers.size() < 2)
        return;
    auto* group = new QActionGroup(&OptionsPopupMenu);
    for (const QString& number : numbers) {
        const TLanguage language = ToLanguage(StrToIntDef(number, LANG_UNDEFINED));
        if (language == LANG_UNDEFINED)
            continue;
        QAction* item = OptionsPopupMenu.addAction(LanguageToNameW(language), [this, language] {
            if (OnLanguage)
                OnLanguage(language);
        });
        item->setData(int(language));
        item->setCheckable(true);
        languageItems_ << group->addAction(item);
    }
}

void TPlanMenus::AddInternetItems()
{
    int number = 0;
    for (const QString& entry : Settings().InternetMenuEntries) {
        ++number;
        if (entry.isEmpty())
            continue;
        InternetPopupMenu.addSeparator();
        QAction* item = InternetPopupMenu.addAction(InternetEntryParts(entry).value(0), [this, number] {
            if (OnInternetEntry)
                OnInternetEntry(number);
        });
        item->setEnabled(!Settings().InternetMenuDisabled);
    }
}

void TPlanMenus::Handle(PlanCommand command, std::function<void()> handler)
{
    items_.at(command).Handler = std::move(handler);
    UpdateVisibility();
}

void TPlanMenus::Execute(PlanCommand command) const
{
    if (const TItem& item = items_.at(command); item.Handler && item.Action->isVisible())
        item.Handler();
}

void TPlanMenus::UpdateTexts()
{
    for (const TCommandRow& row : CommandRows(courseHasExercises_))
        Item(row.Command).setText(row.Allowed || row.Command == Debug ? Caption(row) : QString());
    ActionsPopupMenu.setTitle(GetAppText(AppMenuActions));
    OptionsPopupMenu.setTitle(GetAppText(AppMenuOptions));
    InternetPopupMenu.setTitle(InternetCaption());
    HelpPopupMenu.setTitle("?");
    for (QAction* item : languageItems_)
        item->setChecked(item->data().toInt() == ProjectInterface().GetTranslationLanguage());
}

void TPlanMenus::SetCourseHasExercises(bool has)
{
    courseHasExercises_ = has;
    UpdateTexts();
    UpdateVisibility();
}

void TPlanMenus::UpdateVisibility()
{
    for (const TCommandRow& row : CommandRows(courseHasExercises_)) {
        const TItem& item = items_.at(row.Command);
        item.Action->setVisible(row.Allowed && (item.Handler || item.Action->menu()));
    }
}
