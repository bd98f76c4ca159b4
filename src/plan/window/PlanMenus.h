// The commands of the plan window and its menus. A command shows only while the course allows it and something
// handles it; those of speech, printing and the portal are given their handlers by the frame.
#pragma once

#include "base/VekTypes.h"

#include <QMenu>

#include <functional>
#include <map>

enum class PlanCommand
{
    // The node menu
    NewFolder,
    NewTest,
    NewExam,
    NewWord,
    DefineExam,
    Copy,
    Paste,
    Delete,
    Reset,
    InsertBookmark,
    RemoveBookmark,
    AddWords,
    Review,
    SortWords,
    InsertInCompartment,
    SaveNode,
    LoadNode,
    WordList,
    Print,
    BookPrint,
    PrintCards,
    AudioExport,
    AudioTrainer,
    PlayerExport,
    Debug,
    // Actions
    ShowCurrent,
    Search,
    PrintPlan,
    PrintContent,
    SavePlan,
    LoadPlan,
    Backup,
    Restore,
    Upload,
    Special,
    Quit,
    // Options
    Video,
    Tutor,
    TutorOff,
    TutorAudio,
    TutorVideo,
    Transcription,
    Translate,
    Recognizer,
    Duplex,
    Calibrate,
    ResultBoost,
    StayOnTop,
    FocusMouse,
    MainSetup,
    NewsfeedSetup,
    // Help
    Help,
    Info
};

// An entry of the Internet menu: its caption, then its address. Only commas part them, as a caption has blanks.
QStringList InternetEntryParts(const QString& entry);

class TPlanMenus
{
public:
    explicit TPlanMenus(QWidget& window);

    QAction& Item(PlanCommand command) const { return *items_.at(command).Action; }
    // A checkable item has been toggled when its handler runs.
    void Handle(PlanCommand command, std::function<void()> handler);
    // Runs the handler, if the command is there for the learner.
    void Execute(PlanCommand command) const;
    // Sets captions and visibility again, from the application texts and the settings.
    void UpdateTexts();
    void UpdateVisibility();
    // Taking words over is offered only in a course with exercises; until told, the course is taken to have some.
    void SetCourseHasExercises(bool has);

    // The radio items of the translation languages; none when the course has only one.
    const QList<QAction*>& LanguageItems() const { return languageItems_; }
    std::function<void(TLanguage)> OnLanguage;
    // With the number of an "InternetMenuEntry" setting.
    std::function<void(int number)> OnInternetEntry;

    QMenu NodePopupMenu;
    QMenu ActionsPopupMenu;
    QMenu OptionsPopupMenu;
    QMenu InternetPopupMenu;
    QMenu HelpPopupMenu;
    QMenu TutorMenu;
    QMenu CompartmentMenu;

private:
    struct TItem
    {
        QAction* Action = nullptr;
        std::function<void()> Handler;
    };

    void Fill(QMenu& menu, std::initializer_list<std::initializer_list<PlanCommand>> groups);
    void AddLanguageItems();
    void AddInternetItems();

    std::map<PlanCommand, TItem> items_;
    QList<QAction*> languageItems_;
    bool courseHasExercises_ = true;
};
