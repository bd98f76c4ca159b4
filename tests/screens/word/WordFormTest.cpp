#include "screens/word/WordForm.h"

#include "base/program/CourseSettings.h"
#include "base/program/FrameState.h"
#include "base/program/Messages.h"
#include "coursedata/course/PrjIF.h"
#include "media/streams/WavStrm.h"
#include "platform/core/Files.h"
#include "speech/Recognizer.h"
#include "support/common/Folders.h"
#include "support/common/WaitFor.h"
#include "support/screens/ClassicHead.h"
#include "support/screens/ScreenStage.h"

#include <QTest>

using testing::ElementsAre;

namespace {

constexpr int MyWords = 51;
constexpr int House = FirstWord;
constexpr int Home = FirstWord + 1;

TTableWriter Dictionary()
{
    return CardDictionary()
        .Row({House, LANG_ENGLISH, "house", 2, "91002", 2, "see {home}", "A big house.\r\n\r\nOur house.", "maison",
              "domicile\r\n{home} ou {house}", "Une grande maison.", "haUs"})
        .Row({Home, LANG_ENGLISH, "home", 2, "91002", 0, "", "", "", "foyer", "", ""});
}

class WordScreen : public testing::TestWithParam<Layout>
{
protected:
    WordScreen()
    {
        Settings().VT = true;
        stage.Course.Patch(TContainerWriter().Add(Dictionary()));
        stage.Course.UseLearnersDictionary(folder.Path());
        TPlanCourse::Build(plan, WordFolders());
        plan.AddToMyWords(House);
        plan.AddToMyWords(Home);
        stage.Frame.activateWindow();
    }

    TWordForm& Open(int id, TApplicationState mode = asWordBrowse)
    {
        auto& screen = stage.Open<TWordForm>();
        screen.Setup(MyWords, id, mode);
        QCoreApplication::processEvents();
        return screen;
    }

    TWordForm& OpenNewCard()
    {
        TPlanNode& myWords = *plan.FindNodeByID(MyWords);
        plan.SelectNode(myWords.Key().ParentID, MyWords);
        plan.AddNewWord();
        int newest = 0;
        for (const TPlanNode* word : myWords.Children())
            newest = IsUserRangeID(word->ID()) ? std::max(newest, word->ID()) : newest;
        return Open(newest);
    }

    static void Type(TCardBox& box, const QString& text)
    {
        box.setFocus();
        box.SelectAll();
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, &box, Qt::Key_A, QString(c), {});
    }

    const TNodeProxy3& Results(int id) { return plan.FindChildByID(plan.GlobalDictionary(), id)->Proxy; }
    WordGrade ContentGrade(int id)
    {
        return GradeResult(Results(id).ContentResultSum, Results(id).ContentAvailableCount);
    }
    WordGrade PronunciationGrade(int id)
    {
        return GradeResult(Results(id).PronunciationResultSum, Results(id).PronunciationAvailableCount);
    }
    WordGrade DictationGrade(int id)
    {
        return GradeResult(Results(id).DictationResultSum, Results(id).DictationAvailableCount);
    }

    TTempFolder folder;
    TScreenStage stage{GetParam()};
    TSagiPlan& plan = stage.Plan();
    TDictionaryInterface& dictionary = stage.Course.Dictionary;
};

INSTANTIATE_TEST_SUITE_P(Layouts, WordScreen, testing::Values(Layout::FaceLift, Layout::Classic));

} // namespace

TEST_P(WordScreen, ShowsTheEntryAndFollowsItsLinks)
{
    Settings().VT = false;
    TWordForm& screen = Open(House);
    EXPECT_EQ(screen.WordBox.Text(), "house");
    EXPECT_EQ(screen.TranslationBox.Text(), "maison, see home");
    EXPECT_EQ(screen.GenderLabel.Caption(), "f ");
    EXPECT_EQ(screen.SentenceBox.SentenceLines().size(), 2u);
    EXPECT_TRUE(screen.TranslationBox.ReadOnly());

    const TCharInfo link = screen.TranslationBox.GetCharInfo(13);
    QTest::mouseClick(&screen.TranslationBox, Qt::LeftButton, {}, {link.X + 1, link.Top + 5});
    EXPECT_TRUE(screen.PopupViewer.isVisible());
    QTest::mouseClick(&screen, Qt::LeftButton, {}, {5, 150});
    EXPECT_FALSE(screen.PopupViewer.isVisible());

    EXPECT_EQ(Open(Home).TranslationBox.Text(), "foyer");
}

TEST_P(WordScreen, ChecksATypedWordOnceAndThenMovesOn)
{
    TWordForm& screen = Open(House, asWordTranslation);
    EXPECT_EQ(screen.WordBox.Text(), "");
    EXPECT_FALSE(screen.SentenceBox.isVisible() || screen.CardViewer.isVisible());
    Type(screen.WordBox, " house ");
    EXPECT_TRUE(IsNavItemVisible(screen.GetNavBar(), Command::Check));
    QTest::keyClick(&screen.WordBox, Qt::Key_Return);
    EXPECT_EQ(ContentGrade(House), WordGrade::Right);
    EXPECT_TRUE(screen.SentenceBox.isVisible() && screen.CardViewer.isVisible() && screen.WordBox.ReadOnly());
    EXPECT_FALSE(screen.CorrectionLabel.isVisible() || IsNavItemVisible(screen.GetNavBar(), Command::Check));
    EXPECT_EQ(screen.ModalResult(), ResultCode::None);

    QTest::keyClick(&screen, Qt::Key_Return);
    EXPECT_EQ(stage.Result(), ResultCode::Next);
    EXPECT_EQ(ContentGrade(House), WordGrade::Right);
}

// The word is compared as written: only blanks around it and the superscript digits of a homonym fall away.
TEST_P(WordScreen, TakesATypedWordOnlyAsItIsWritten)
{
    const struct
    {
        QString Typed;
        QString Shown;
        bool Right;
    } cases[] = {
        {"house²", "house", true},   {" house. ", "house.", false}, {"House", "House", false},
        {"House.", "House.", false}, {"house!", "house!", false},
    };
    for (const auto& [typed, shown, right] : cases) {
        SCOPED_TRACE(qPrintable(typed));
        TWordForm& screen = Open(House, asWordTranslation);
        Type(screen.WordBox, typed);
        QTest::keyClick(&screen.WordBox, Qt::Key_Return);
        EXPECT_EQ(screen.WordBox.Text(), shown);
        EXPECT_EQ(screen.CorrectionLabel.isVisible(), !right);
        EXPECT_EQ(screen.WordBox.GetCharFormat(0).Style.Has(FontStyle::StrikeOut), !right);
    }
}

TEST_P(WordScreen, TakesASpokenWordThatTheRecognizerIsSureOf)
{
    TWordForm& screen = Open(House, asWordTranslation);
    ASSERT_EQ(stage.Speech.Items.size(), 1u);
    stage.Speech.Answer("house", 0.8F);
    EXPECT_EQ(ContentGrade(House), WordGrade::None);
    stage.Speech.Answer("house", 0.81F);
    EXPECT_EQ(screen.WordBox.Text(), "house");
    EXPECT_EQ(ContentGrade(House), WordGrade::Right);
    EXPECT_TRUE(stage.Speech.Items.empty());

    Open(Home, asWordTranslation);
    EXPECT_TRUE(stage.Speech.Items.empty());
    Open(House, asWordDictation);
    EXPECT_TRUE(stage.Speech.Items.empty());
}

// What the recognizer does with a pass: the panel's bars for the heard word, then the recording; a command only ends
// the pass.
void Say(TRecognizer& recognizer, TSagiPanel& panel, TWAVStream& recording, int percent)
{
    recognizer.OnStart();
    if (percent >= 0) {
        panel.BeginAttempt();
        panel.AddWordScore(panel.RealWordIndex(0), percent);
        panel.FinishAttempt();
    }
    recognizer.OnWave(&recording);
}

TEST_P(WordScreen, GradesTheWordAsItIsSaidOnceItIsShown)
{
    TRecognizer recognizer;
    TWAVStream recording;
    TWordForm& screen = Open(House, asWordTranslation);
    EXPECT_EQ(recognizer.Panel(), &screen.ResultPanel);
    EXPECT_TRUE(screen.ResultPanel.isVisible());
    EXPECT_TRUE(screen.ResultPanel.Text().isEmpty());
    Type(screen.WordBox, "house");
    QTest::keyClick(&screen.WordBox, Qt::Key_Return);
    EXPECT_TRUE(screen.ResultPanel.isVisible());
    EXPECT_EQ(screen.ResultPanel.Text(), "house");

    Say(recognizer, screen.ResultPanel, recording, -1);
    EXPECT_EQ(PronunciationGrade(House), WordGrade::None);
    Say(recognizer, screen.ResultPanel, recording, 0);
    EXPECT_EQ(PronunciationGrade(House), WordGrade::None);
    Say(recognizer, screen.ResultPanel, recording, 60);
    EXPECT_EQ(PronunciationGrade(House), WordGrade::HalfRight);
    EXPECT_EQ(ContentGrade(House), WordGrade::Right);

    // Browsing shows no panel; memorizing asks for the word only while its side is on show. A word that cannot be
    // said keeps the panel, empty.
    EXPECT_FALSE(Open(House).ResultPanel.isVisible());
    EXPECT_TRUE(Open(Home, asWordDictation).ResultPanel.isVisible());
    TWordForm& memorize = Open(House, asWordMemorize);
    const bool wordShown = memorize.WordBox.isVisible();
    EXPECT_TRUE(memorize.ResultPanel.isVisible());
    EXPECT_EQ(memorize.ResultPanel.Text().isEmpty(), !wordShown);
    memorize.WordEye.OnClick();
    EXPECT_EQ(memorize.ResultPanel.Text().isEmpty(), wordShown);
}

// Where no microphone was found, the panel still shows the word, whose speaker plays it, and the voice-command panel
// shows speech switched off.
TEST_P(WordScreen, ShowsTheWordToSayAlsoWithoutARecognizer)
{
    stage.HasRecognizer = false;
    TWordForm& memorize = Open(House, asWordMemorize);
    if (!memorize.WordBox.isVisible())
        memorize.WordEye.OnClick();
    EXPECT_EQ(memorize.ResultPanel.Text(), "house");
    EXPECT_FALSE(memorize.GetVocaroPanel().isHidden());
    memorize.TranslationEye.OnClick();
    EXPECT_TRUE(memorize.ResultPanel.Text().isEmpty());
    EXPECT_TRUE(memorize.GetVocaroPanel().isHidden());

    TWordForm& dictation = Open(House, asWordDictation);
    Type(dictation.WordBox, "house");
    dictation.HandleCommand(Command::Check);
    EXPECT_EQ(dictation.ResultPanel.Text(), "house");
    EXPECT_FALSE(dictation.GetVocaroPanel().isHidden());
}

TEST_P(WordScreen, CorrectsAWrongDictationAndFailsASkippedOne)
{
    TWordForm& screen = Open(House, asWordDictation);
    Type(screen.WordBox, "hause");
    screen.HandleCommand(Command::Check);
    EXPECT_EQ(screen.CorrectionLabel.Caption(), "house");
    EXPECT_TRUE(screen.WordBox.GetCharFormat(0).Style.Has(FontStyle::StrikeOut));
    EXPECT_EQ(DictationGrade(House), WordGrade::Wrong);
    EXPECT_EQ(ContentGrade(House), WordGrade::None);

    Open(Home, asWordDictation);
    EXPECT_EQ(dictionary.GetWord(House), "house");
    stage.ClickNavItem(Command::Next);
    EXPECT_EQ(stage.Result(), ResultCode::Next);
    EXPECT_EQ(DictationGrade(Home), WordGrade::Wrong);
}

TEST_P(WordScreen, MemorizingKeepsTheChosenSideAndTakesTheLearnersGrade)
{
    TWordForm& first = Open(House, asWordMemorize);
    EXPECT_TRUE(first.TranslationBox.isVisible() && !first.WordBox.isVisible());
    SendMessage(&first, AppMessage::SwitchLanguage, true);
    EXPECT_TRUE(first.WordBox.isVisible() && first.SentenceBox.isVisible());
    QTest::mouseClick(&first.WordEye, Qt::LeftButton);
    stage.ClickNavItem(Command::WordKnown);
    EXPECT_EQ(stage.Result(), ResultCode::Next);
    EXPECT_EQ(ContentGrade(House), WordGrade::Right);

    TWordForm& second = Open(Home, asWordMemorize);
    EXPECT_TRUE(second.WordBox.isVisible() && !second.TranslationBox.isVisible());
    QTest::mouseClick(&second.TranslationEye, Qt::LeftButton);
    stage.ClickNavItem(Command::WordNotKnown);
    EXPECT_EQ(ContentGrade(Home), WordGrade::Wrong);
}

TEST_P(WordScreen, ClosingTheWindowSavesANewCard)
{
    TWordForm& screen = OpenNewCard();
    EXPECT_EQ(screen.focusWidget(), &screen.WordBox);
    Type(screen.WordBox, "garden");
    QTest::keyClick(&screen.WordBox, Qt::Key_Tab);
    EXPECT_EQ(screen.focusWidget(), &screen.TranslationBox);
    Type(screen.TranslationBox, "сад");
    screen.close();
    EXPECT_EQ(stage.Result(), ResultCode::Close);

    TDictionaryInterface::CheckFile(ReadFileBytes(folder.Path() + "/Data.cds"));
    stage.Course.ReopenDictionary();
    ASSERT_TRUE(dictionary.FindWord("garden"));
    const int id = dictionary.FindWord("garden")->ID;
    EXPECT_TRUE(plan.FindNode(MyWords, id));
    EXPECT_EQ(Open(id).TranslationBox.Text(), "сад");
}

TEST_P(WordScreen, KeepsTheTextsOfACardWithoutAWordUnderItsOwnID)
{
    TWordForm& screen = OpenNewCard();
    const int id = screen.ID;
    const QString caption = TSagiPlan::GetNodeCaption(plan.FindNode(MyWords, id));
    Type(screen.TranslationBox, "jardin");
    Type(screen.SentenceBox, "A garden.");
    screen.CloseWithResult(ResultCode::GoToTarget);
    stage.Result();

    // No word is made up for it, in the dictionary or in the plan.
    EXPECT_EQ(dictionary.BrowseList().Count(), 2);
    ASSERT_TRUE(plan.FindNode(MyWords, id));
    EXPECT_EQ(TSagiPlan::GetNodeCaption(plan.FindNode(MyWords, id)), caption);
    EXPECT_FALSE(plan.FindChildByID(plan.GlobalDictionary(), id));

    stage.Course.ReopenDictionary();
    TWordForm& again = Open(id);
    EXPECT_EQ(again.WordBox.Text(), "");
    EXPECT_EQ(again.TranslationBox.Text(), "jardin");
    EXPECT_EQ(again.SentenceBox.Text(), "A garden.");
}

// The texts go with the word into its new entry, or behind those of the entry that had the word.
TEST_P(WordScreen, AWordTypedLaterTakesTheCardsTextsAlong)
{
    const struct
    {
        const char* word;
        const char* translation;
    } cases[] = {{"garden", "jardin"}, {"house", "maison\r\njardin"}};
    for (const auto& [word, translation] : cases) {
        TWordForm& unnamed = OpenNewCard();
        const int ownID = unnamed.ID;
        Type(unnamed.TranslationBox, "jardin");
        ASSERT_TRUE(unnamed.CanLeave());
        stage.Course.ReopenDictionary();

        TWordForm& screen = Open(ownID);
        Type(screen.WordBox, word);
        ASSERT_TRUE(screen.CanLeave());
        stage.Course.ReopenDictionary();
        ASSERT_TRUE(dictionary.FindWord(word));
        const int id = dictionary.FindWord(word)->ID;
        EXPECT_EQ(screen.ID, id);
        EXPECT_EQ(dictionary.GetTranslations(id)->Primary, QString(translation));
        EXPECT_FALSE(dictionary.GetTranslations(ownID));
        EXPECT_EQ(dictionary.BrowseList().Count(), 3);
    }
}

TEST_P(WordScreen, ANewCardTakesOverAKnownEntryButAnOwnCardMayNot)
{
    TWordForm& twin = OpenNewCard();
    Type(twin.WordBox, "house");
    Type(twin.TranslationBox, "demeure");
    ASSERT_TRUE(twin.CanLeave());
    EXPECT_EQ(twin.ID, House);
    EXPECT_EQ(dictionary.GetTranslations(House)->Primary, "maison\r\ndemeure");
    EXPECT_EQ(plan.FindNodeByID(MyWords)->ChildCount(), 2);

    TWordForm& own = OpenNewCard();
    Type(own.WordBox, "garden");
    QTest::keyClick(&own.WordBox, Qt::Key_Return);
    Type(own.WordBox, "home");
    own.HandleCommand(Command::Up);
    EXPECT_EQ(own.ModalResult(), ResultCode::None);
    EXPECT_EQ(own.WordBox.Text(), "garden");
    EXPECT_THAT(stage.Course.Boxes.Texts, ElementsAre("AppEntryAlreadyExists"));
}

// A card that the learner added shows all its boxes in every mode; only memorizing, which turns the card, keeps them
// from being written in.
TEST_P(WordScreen, ANewCardShowsEveryBoxAndIsWrittenInButWhileMemorizing)
{
    for (const TApplicationState mode : {asWordBrowse, asWordTranslation, asWordDictation, asWordMemorize}) {
        SCOPED_TRACE(int(mode));
        TPlanNode& myWords = *plan.FindNodeByID(MyWords);
        plan.SelectNode(myWords.Key().ParentID, MyWords);
        plan.AddNewWord();
        TWordForm& screen = Open(myWords.Children().back()->ID(), mode);
        ASSERT_TRUE(IsUserRangeID(screen.ID));
        for (const TCardBox* box :
             {static_cast<TCardBox*>(&screen.WordBox), &screen.TranslationBox, &screen.SecondaryTranslationBox,
              static_cast<TCardBox*>(&screen.SentenceBox), static_cast<TCardBox*>(&screen.TranslatedSentenceBox)}) {
            EXPECT_TRUE(box->isVisible());
            EXPECT_EQ(box->ReadOnly(), mode == asWordMemorize);
        }
        EXPECT_FALSE(screen.CardViewer.isVisible());
    }
}

// The help on editing is for the cards that can be edited: those that the learner added, and any card while browsing.
TEST_P(WordScreen, OffersTheHelpOnEditingWhereTheCardCanBeEdited)
{
    Settings().HelpContextWordEdit = "edit";
    Settings().HelpContextWordFolder = "words";
    EXPECT_EQ(Open(House).GetHelpContext(), "edit");
    EXPECT_EQ(Open(House, asWordTranslation).GetHelpContext(), "words");
    EXPECT_EQ(Open(House, asWordMemorize).GetHelpContext(), "words");
    EXPECT_EQ(Open(OpenNewCard().ID, asWordTranslation).GetHelpContext(), "edit");
    Settings().HelpContextWordEdit.clear();
    EXPECT_EQ(Open(House).GetHelpContext(), "words");
}

TEST_P(WordScreen, EditingASentenceLeavesTheLinksAndTheReferenceAsTheyWere)
{
    const TTranslations before = dictionary.GetTranslations(House).value();
    TWordForm& screen = Open(House);
    EXPECT_TRUE(screen.WordBox.ReadOnly());
    Type(screen.SentenceBox, "My house.");
    ASSERT_TRUE(screen.CanLeave());
    EXPECT_EQ(dictionary.GetSentence(House), "My house.");
    EXPECT_EQ(dictionary.GetTranslations(House), before);
}

TEST_P(WordScreen, AnOwnFrenchWordHasAnArticleAndGenders)
{
    stage.Course.Patch(TContainerWriter().Add(ProjectTable({{"COURSELANGUAGE", LANG_FRENCH}})));
    ProjectInterface().Close();
    stage.Course.Data.OpenProject();
    stage.Course.ReopenDictionary();
    Settings().ArticleSupport = true;

    // Genders without a word are kept with the card's texts.
    TWordForm& unnamed = OpenNewCard();
    unnamed.GenderButton.findChild<QMenu*>()->actions()[1]->trigger();
    ASSERT_TRUE(unnamed.CanLeave());
    stage.Course.ReopenDictionary();
    EXPECT_EQ(Open(unnamed.ID).GenderLabel.Caption(), "m ");
    EXPECT_EQ(dictionary.BrowseList().Count(), 2);

    TWordForm& screen = OpenNewCard();
    Type(screen.WordBox, "la rue");
    EXPECT_EQ(screen.WordBox.GetCharFormat(1).Color, GetSchemeColor(SchemeColor::ExamText));
    EXPECT_EQ(screen.WordBox.GetCharFormat(3).Color, screen.WordBox.Font().Color);
    ASSERT_TRUE(screen.CanLeave());
    EXPECT_EQ(dictionary.GetWord(screen.ID), "rue");

    ASSERT_TRUE(screen.GenderButton.isVisible());
    const QList<QAction*> genders = screen.GenderButton.findChild<QMenu*>()->actions();
    genders[1]->trigger();
    QTest::keyClick(&screen.WordBox, Qt::Key_Escape);
    genders[0]->trigger();
    ASSERT_TRUE(screen.CanLeave());
    EXPECT_EQ(GrammarFlagsToText(dictionary.GetGender(screen.ID)), "f");

    // An article alone is no word: it neither ends the word of an entry nor makes a new one.
    const int rue = screen.ID;
    Type(screen.WordBox, "l'");
    ASSERT_TRUE(screen.CanLeave());
    EXPECT_EQ(dictionary.GetWord(rue), "rue");
    TWordForm& article = OpenNewCard();
    Type(article.WordBox, "l'");
    ASSERT_TRUE(article.CanLeave());
    EXPECT_TRUE(IsUserRangeID(article.ID));
    EXPECT_EQ(dictionary.BrowseList().Count(), 3);
}

class ClassicWordScreen : public WordScreen
{
};
INSTANTIATE_TEST_SUITE_P(Classic, ClassicWordScreen, testing::Values(Layout::Classic));

// The classic card draws the rules under the tutor and the panel unless in the Kellith style, and the band under the
// bar only in the start group and the Kellith style; the Brisol and Special styles keep the plain head.
TEST_P(ClassicWordScreen, DrawsTheHeadOfItsStyle)
{
    const TClassicHead rules{.RuleUnderTutor = true, .RuleUnderPanel = true};
    const TClassicHead banded{.Band = true, .RuleAcross = true, .RuleUnderTutor = true, .RuleUnderPanel = true};
    const TClassicHead band{.Band = true, .RuleAcross = true, .RuleUnderTutor = true};
    ExpectClassicHeads(
        [&] {
            Open(House);
            return stage.Frame.grab().toImage();
        },
        {rules, banded, band, rules, rules});
}

// Esc takes back what was typed over the word; leaving then writes nothing, and an emptied word box keeps the word.
TEST_P(WordScreen, EscapeTakesBackTheTypedWordAndLeavingSavesNothing)
{
    TWordForm& fresh = OpenNewCard();
    Type(fresh.WordBox, "garden");
    QTest::keyClick(&fresh.WordBox, Qt::Key_Escape);
    EXPECT_EQ(fresh.WordBox.Text(), "");
    ASSERT_TRUE(fresh.CanLeave());
    EXPECT_FALSE(dictionary.FindWord("garden"));

    TWordForm& own = OpenNewCard();
    Type(own.WordBox, "garden");
    ASSERT_TRUE(own.CanLeave());
    const int garden = own.ID;
    Type(own.WordBox, "gardens");
    QTest::keyClick(&own.WordBox, Qt::Key_Escape);
    EXPECT_EQ(own.WordBox.Text(), "garden");
    ASSERT_TRUE(own.CanLeave());
    own.WordBox.SelectAll();
    QTest::keyClick(&own.WordBox, Qt::Key_Delete);
    ASSERT_TRUE(own.CanLeave());
    EXPECT_EQ(dictionary.GetWord(garden), "garden");
    EXPECT_EQ(dictionary.BrowseList().Count(), 3);
}
