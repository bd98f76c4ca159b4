#include "base/program/MessageLog.h"
#include "coursedata/course/AppIF.h"
#include "coursedata/course/AppMessageBox.h"
#include "coursedata/course/ErrorIF.h"
#include "coursedata/course/TextExpansion.h"
#include "coursedata/course/TextIF.h"
#include "support/smallcourse/SmallCourse.h"

TEST(TextPool, FindsTextsInEitherTableAndReportsMissingOnes)
{
    TSmallCourse course({TextTable().Row({7, 2, "Hi\r\nall", 258, 300, 40}).Row({7, 1, "Hallo"}).Row({8, 1, "Acht"}),
                         TextTable("_APP").Row({9, 2, "Nine"})});
    TTextpoolInterface& pool = TextpoolInterface();
    EXPECT_EQ(pool.GetText(7, LANG_GERMAN, true), "Hallo");
    EXPECT_EQ(pool.GetText(9, LANG_ENGLISH), "Nine");
    EXPECT_EQ(pool.GetText(7, LANG_FRENCH, true), QString("«7|French»"));

    EXPECT_THAT(pool.GetTextEx(7, LANG_ENGLISH), testing::FieldsAre("Hi\r\nall", 2, TSize{300, 40}));
    EXPECT_FALSE(pool.GetTextEx(7, LANG_FRENCH, true));
    EXPECT_EQ(FailureOf([&] { pool.GetTextEx(7, LANG_FRENCH); }), "Text 7 not found (French)!");
    EXPECT_EQ(FailureOf([&] { pool.GetOptionFlags(6); }), "Text 6 not found!");

    TMultiLangText text;
    text.LoadText(7, false);
    EXPECT_EQ(text.Count(), 2);
    text.LoadText(6, true);
    EXPECT_EQ(text.Count(), 0);
    text.LoadText(6, false);
    EXPECT_EQ(text.GetText(LANG_ENGLISH), QString("«empty»"));
    EXPECT_EQ(course.Boxes.Texts, QStringList{"Text 6 not found!"});

    pool.Attach(&text);
    EXPECT_EQ(FailureOf([&] { pool.Close(); }), "TTextpoolInterface has 1 attached component(s)");
    pool.Detach(&text);
}

TEST(TextPool, HandsOutTheStoredBytesOfAnyKindOfBlob)
{
    const std::string document = "{\\rtf1 \xE9}";
    TSmallCourse course({TTableWriter("_TXT", {Column::Integer("ID").Key(), Column::Word("LANGUAGE").Key(),
                                               Column::Bytes("TEXT"), Column::Integer("OPTIONFLAGS")})
                             .Row({7, LANG_ENGLISH, document, 3})});
    EXPECT_THAT(TextpoolInterface().GetTextEx(7, LANG_ENGLISH), testing::FieldsAre(document, 3, TSize{}));
}

TEST(TextPool, ApplicationTextsFallBackAndAreMissedOnce)
{
    TSmallCourse course({TextTable()
                             .Row({AppButtonYes, LANG_FRENCH, "*!"})
                             .Row({AppButtonNo, LANG_ENGLISH, "Nope"})
                             .Row({AppMsgCaptionWarning, LANG_FRENCH, "*"}),
                         TextTable("_APP")
                             .Row({AppButtonYes, LANG_ENGLISH, "Yes"})
                             .Row({AppMsgCaptionWarning, LANG_ENGLISH, "Warning"})
                             .Row({AppButtonNo, LANG_FRENCH, "Non"})
                             .Row({AppCancelButton, LANG_FRENCH, "*x"})
                             .Row({AppCancelButton, LANG_ENGLISH, "Cancel"})
                             .Row({AppMsgCaptionConfirmation, LANG_FRENCH, "Confirmer"})});
    QStringList log;
    SetLogSink([&](const QString& line, std::int64_t, LogKind) { log << line; });
    EXPECT_EQ(GetAppText(0), QString("«null»"));
    // A star alone stands for a text still to be translated, as a star with sentence marks does.
    EXPECT_EQ(GetAppText(AppMsgCaptionWarning), "Warning");
    EXPECT_EQ(GetAppText(AppButtonOK), QString("«AppButtonOK|French»"));
    EXPECT_EQ(GetAppText(AppButtonOK), QString("«AppButtonOK|French»"));
    EXPECT_EQ(log, QStringList{"Application string missing («295311|AppButtonOK»)!"});
    SetLogSink({});

    QStringList wording;
    SetMessageBoxHandler([&](const TMessageBox& box) {
        wording << box.Title;
        for (const auto& button : box.Buttons)
            wording << button.Text;
        return MessageButton::Yes;
    });
    EXPECT_EQ(ShowAppMessageBox("?", MessageIcon::Question), MessageButton::Yes);
    ShowAppMessageBox("?", MessageIcon::Question, MessageButtons::YesNo, "Own");
    EXPECT_EQ(wording.join(' '), "Confirmer Yes Nope *x Own Yes Nope");
    wording.clear();
    ShowAppMessageBox("!", MessageIcon::Warning, MessageButtons::CancelTryAgainContinue, "Own");
    EXPECT_EQ(wording.join(' '), "Own *x Try again! «AppButtonContinue|French»");
    wording.clear();
    ShowAppMessageBox("!", MessageIcon::None);
    EXPECT_EQ(wording.join(' '), "«null» «AppButtonOK|French»");
}

TEST(TextPool, ExpandsNestedReferencesAndBreaksCycles)
{
    TSmallCourse course(
        {TextTable().Row({1, 2, "one [#2] \r\n"}).Row({2, 2, "two"}).Row({3, 2, "a [#4]"}).Row({4, 2, "b [#3]"})});
    const std::pair<QString, QString> cases[] = {
        {"] [x] [#1], [#2] [", "] [x] one two, two ["}, {"[#3]", "a b «empty»"}, {"[#5]", "«empty»"}};
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ExpandTextReferences(text, LANG_ENGLISH), expected);
    EXPECT_EQ(ExpandTextReferences("[#2]", LANG_GERMAN), QString("«empty»"));
    EXPECT_EQ(ExpandTextReferences("[#6]", LANG_NONE), QString("«empty»"));
    EXPECT_EQ(course.Boxes.Texts, QStringList{"Text 5 not found!"});
}

TEST(AppControls, GiveCaptionsAndVoiceCommands)
{
    TSmallCourse course({TextTable().Row({1, 2, "Grammar\r\n"}).Row({2, 1, "Hilfe"})});
    EXPECT_THAT(FailureOf(GetAppControlList).toStdString(), testing::HasSubstr("TATable not active"));
    course.Patch(TContainerWriter().Add(MakeTable("_APC", "COMMANDITEMID TEXTPOOLID")));
    EXPECT_THAT(FailureOf(GetAppControlList).toStdString(), testing::HasSubstr("Field VOCARO does not exist!"));

    course.Patch(TContainerWriter().Add(MakeTable("_APC", "COMMANDITEMID TEXTPOOLID VOCARO$")
                                            .Row({Command::Grammar, 1, "grammar\r\nshow rules"})
                                            .Row({Command::Help, 2})));
    GetAppControlList().UpperCase = true;
    const TAppControlList& list = GetAppControlList();
    EXPECT_EQ(list.GetText(Command::Grammar, LANG_ENGLISH), "GRAMMAR");
    EXPECT_EQ(list.GetText(Command::Check, LANG_ENGLISH, Command::Grammar, true), "Grammar");
    EXPECT_EQ(list.GetText(Command::Help, LANG_ENGLISH, Command::Grammar), QString("«empty»"));
    EXPECT_EQ(list.GetCommands(Command::Grammar), (QStringList{"grammar", "show rules"}));
    EXPECT_TRUE(list.GetCommands(Command::Check).isEmpty());
}

TEST(AppControls, TheFirstRowOfACommandAnswersAndCapitalsKeepTheirLength)
{
    TSmallCourse course({TextTable().Row({1, 2, "Straße\r\nzum Ziel \r\n"}).Row({2, 2, "other"})});
    course.Patch(TContainerWriter().Add(MakeTable("_APC", "COMMANDITEMID TEXTPOOLID VOCARO$")
                                            .Row({Command::Grammar, 1, "first"})
                                            .Row({Command::Grammar, 2, "second"})));
    TAppControlList& list = GetAppControlList();
    EXPECT_EQ(list.GetText(Command::Grammar, LANG_ENGLISH), "Straße\r\nzum Ziel");
    list.UpperCase = true;
    EXPECT_EQ(list.GetText(Command::Grammar, LANG_ENGLISH), "STRAßE\r\nZUM ZIEL");
    EXPECT_EQ(list.GetCommands(Command::Grammar), QStringList{"first"});
}

TEST(ErrorTexts, AreFoundByKey)
{
    TSmallCourse course({TextTable().Row({1, 2, "Spelling"}),
                         TTableWriter("_ERR", {Column::String("ID").Key(), Column::Integer("TEXT")})
                             .Row({"xx05", 1})
                             .Row({"xx06", 0})});
    ErrorInterface().Open();
    EXPECT_EQ(ErrorInterface().GetErrorText("xx05").value().GetText(LANG_ENGLISH), "Spelling");
    EXPECT_FALSE(ErrorInterface().GetErrorText("xx06"));
    EXPECT_FALSE(ErrorInterface().GetErrorText("xx07"));
    EXPECT_TRUE(GetCheckErrorText(CheckCategory::Spell));
    EXPECT_TRUE(GetCheckErrorText(ErrorKind::Diacritics));
    EXPECT_FALSE(GetCheckErrorText(ErrorKind::All));
}
