#include "coursedata/course/ConvIF.h"
#include "coursedata/course/DlgIF2.h"
#include "support/smallcourse/SmallCourse.h"

using testing::ElementsAre;
using testing::FieldsAre;

namespace {

const QString TrackColumns = "ID ITEMINDEX TEXT AUDIO$ START STOP IMAGE$ DELAY BUBBLETYPE BUBBLEX BUBBLEY";

TTableWriter DialogTable()
{
    return MakeTable("_DLG", "ID TITLE$ CONTENTFEATURES$ DESCRIPTIONID")
        .Row({1, "Tea", "5", 77})
        .Row({2})
        .Row({3})
        .Row({5});
}

} // namespace

TEST(Dialogs, LoadTheirOwnTracksAndTimingPoints)
{
    TSmallCourse course({DialogTable(),
                         MakeTable("_TRK", TrackColumns, 2)
                             .Row({1, 0, 10, "a", 5, 9, "pic"})
                             .Row({1, 1, 11})
                             .Row({2, 0, 20})
                             .Row({5, 1, 50, "late", 0, 0, "pic5"}),
                         MakeTable("_TRA", "ID ITEMINDEX TEXTPOSITION AUDIOPOSITION", 3)
                             .Row({1, 1, 2500, 40})
                             .Row({1, 1, 10000, 90})
                             .Row({2, 1, 1, 1})});
    TDialogInterface2& dialogs = DialogInterface();
    dialogs.Open(false);
    EXPECT_EQ(dialogs.GetDescriptionID(1), 77);
    EXPECT_EQ(dialogs.GetBrowseRecord(4).ID, 0);
    EXPECT_EQ(dialogs.GetTrackImage(1), "pic");
    EXPECT_EQ(dialogs.GetTrackImage(5), "pic5");

    dialogs.SelectDialog(2, false);
    dialogs.SelectDialog(1, false);
    EXPECT_EQ(FailureOf([&] { dialogs.SelectDialog(3, false); }), "Tracks for dialog 3 not found!");
    EXPECT_EQ(FailureOf([&] { dialogs.SelectDialog(4, false); }), "Dialog 4 not found!");
    EXPECT_EQ(FailureOf([&] { dialogs.SelectDialog(5, false); }), "Tracks for dialog 5 not found!");
    const TTrackList& tracks = dialogs.Current().Tracks;
    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_EQ(tracks[0].BulletAlign, 1);
    EXPECT_TRUE(tracks[0].TimingPoints.empty());
    EXPECT_THAT(tracks[1].TimingPoints, ElementsAre(FieldsAre(40, 0.25), FieldsAre(90, 1.0)));

    TTrackList both;
    dialogs.LoadTracks(2, both);
    dialogs.LoadTracks(1, both);
    dialogs.LoadTracks(5, both);
    ASSERT_EQ(both.size(), 4u);
    EXPECT_THAT(std::tie(both[1].TextID, both[1].Audio, both[1].Start, both[1].Stop), FieldsAre(10, "a", 5, 9));
    EXPECT_EQ(both[3].Audio, "late");
    EXPECT_EQ(FailureOf([&] { dialogs.LoadTracks(3, both); }), "Tracks for dialog 3 not found!");
    EXPECT_EQ(both.size(), 4u);
}

TEST(Dialogs, ReadTheExtendedColumns)
{
    TSmallCourse course(
        {DialogTable(),
         MakeTable("_TRK",
                   TrackColumns + " BULLETTYPE BULLETALIGN SPEAKERINDEX BULLETIMAGE$ IMAGEX IMAGEY IMAGEW IMAGEH "
                                  "TEXTALIGN SINGLELINE AUTOSIZE ITEMX ITEMY ITEMW ITEMH ITEMSTYLE WRONGALTERNATIVES$",
                   2)
             .NamedRow(
                 {{"ID", 1}, {"SINGLELINE", 2}, {"ITEMX", 3}, {"ITEMW", 4}, {"WRONGALTERNATIVES", "7|xx01|no"}})});
    DialogInterface().Open(true);
    DialogInterface().SelectDialog(1, false);
    const TTrack& track = DialogInterface().Current().Tracks.at(0);
    EXPECT_EQ(track.BulletAlign, 0);
    EXPECT_TRUE(track.SingleLine);
    EXPECT_EQ(track.ItemRect, (TRect{3, 0, 7, 0}));
    EXPECT_EQ(track.WrongAlternatives, "7|xx01|no");
}

TEST(Conversations, AreOptionalAndLoadTheirUnits)
{
    TSmallCourse course;
    {
        TConversationInterface conversations;
        conversations.Open(true);
        EXPECT_EQ(FailureOf([&] { conversations.SelectConversation(1, true); }), "Conversation 1 not found!");

        course.Patch(
            TContainerWriter()
                .Add(MakeTable("_CNV", "ID TITLE$ SCRIPT$ CONTENTFEATURES$").Row({1, "Café", "list"}).Row({2}))
                .Add(MakeTable("_UNT", "ID ITEMINDEX SCRIPT$", 2).Row({1, 0, "a"}).Row({1, 1, "b"}).Row({3, 0})));
        conversations.Open(true);
        int notified = 0;
        conversations.Attach(this, [&](const TNotification& note) { notified = note.ID; });
        conversations.SelectConversation(1, true);
        EXPECT_EQ(FailureOf([&] { conversations.SelectConversation(2, true); }), "Units for conversation 2 not found!");
        EXPECT_EQ(notified, 1);
        EXPECT_EQ(conversations.GetBrowseRecord(1).Title, QString("Café"));
        EXPECT_EQ(conversations.Current().Script, "list");
        EXPECT_THAT(conversations.Current().Units, ElementsAre(FieldsAre(0, "a"), FieldsAre(1, "b")));
    }
    EXPECT_EQ(course.Boxes.Texts, QStringList{"TConversationInterface has 1 attached form(s)"});
}

TEST(BrowseLists, RefuseARepeatedDialogueOrConversationID)
{
    TSmallCourse course({MakeTable("_DLG", "ID TITLE$ CONTENTFEATURES$").Row({1, "Tea"}).Row({1, "Coffee"}),
                         MakeTable("_TRK", TrackColumns, 2).Row({1, 0}),
                         MakeTable("_CNV", "ID TITLE$ SCRIPT$ CONTENTFEATURES$").Row({2, "a"}).Row({2, "b"}),
                         MakeTable("_UNT", "ID ITEMINDEX SCRIPT$", 2).Row({2, 0})});
    TConversationInterface conversations;
    EXPECT_EQ(FailureOf([] { DialogInterface().Open(true); }), "Duplicate Entry");
    EXPECT_EQ(FailureOf([&] { conversations.Open(true); }), "Duplicate Entry");

    // Read on demand, a browse record is the first row's.
    DialogInterface().Open(false);
    conversations.Open(false);
    EXPECT_EQ(DialogInterface().GetBrowseRecord(1).Title, QString("Tea"));
    EXPECT_EQ(conversations.GetBrowseRecord(2).Title, QString("a"));
}
