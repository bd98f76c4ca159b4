// A dialogue on paper: six lines a page, each with its picture, its text and its translation below.

#include "coursedata/course/DlgIF2.h"
#include "coursedata/course/TextIF.h"
#include "frame/printing/VekPrint.h"
#include "platform/gui/Printer.h"
#include "screens/dialogue/Dialog.h"
#include "support/common/PrintedPages.h"
#include "support/screens/ScreenStage.h"
#include "support/smallcourse/SmallCourse.h"

#include <QRegularExpression>

#include <gmock/gmock.h>

namespace {

constexpr int DialogID = 300;
constexpr int LineText = 1;

// Seven lines; the fourth has no text, for which the screen shows its mark.
TEST(DialoguePrint, PutsSevenLinesOnTwoPagesAndLeavesTheBoxesOfALineWithoutTextEmpty)
{
    TScreenStage stage{Layout::Classic};
    TTableWriter tracks =
        MakeTable("_TRK",
                  "ID ITEMINDEX TEXT BUBBLETYPE BUBBLEX BUBBLEY DELAY WRONGALTERNATIVES$ AUDIO$ IMAGE$ "
                  "START STOP BULLETTYPE BULLETALIGN BULLETIMAGE$ SPEAKERINDEX TEXTALIGN SINGLELINE AUTOSIZE "
                  "ITEMSTYLE IMAGEX IMAGEY IMAGEW IMAGEH ITEMX ITEMY ITEMW ITEMH",
                  2);
    for (int index = 0; index < 7; ++index)
        tracks.Row({DialogID, index, index == 3 ? 0 : LineText, 7, 180, 30});
    stage.Course.Patch(
        TContainerWriter()
            .Add(MakeTable("_DLG", "ID TITLE$ CONTENTFEATURES$").Row({DialogID, "Hello"}))
            .Add(TextTable().Row({LineText, LANG_ENGLISH, "Good morning"}).Row({LineText, LANG_FRENCH, "Bonjour"}))
            .Add(tracks));
    TextpoolInterface().Open(false);
    DialogInterface().Open(true);
    auto& form = stage.Open<TDialogForm>();
    form.Setup(200, DialogID, false);
    form.show();
    ASSERT_EQ(form.TrackCount(), 7);

    TTempFolder folder;
    SetPrinterOutputFile(folder.Path("out.pdf"));
    ASSERT_TRUE(VekPrint::SelectPrinter());
    VekPrint::BeginPrintJob("Dialogue");
    int pageNo = 5, audioTrack = 2;
    VekPrint::PrintDialogNode(form, "Hello", pageNo, audioTrack, true);
    VekPrint::EndPrintJob();
    SetPrinterOutputFile({});

    EXPECT_EQ(pageNo, 7);
    EXPECT_EQ(audioTrack, 3);
    const TPrintedPages pages(folder.Path("out.pdf"));
    ASSERT_EQ(pages.Count(), 2);
    const QString text = pages.Text(1) + pages.Text(2);
    EXPECT_EQ(text.count("Good morning"), 6) << text.toStdString();
    EXPECT_EQ(text.count("Bonjour"), 6) << text.toStdString();
    EXPECT_FALSE(text.contains(u'«')) << text.toStdString();
    EXPECT_TRUE(pages.Text(2).contains(QRegularExpression("\\|\\s*6\\s*\\|"))) << pages.Text(2).toStdString();
}

} // namespace
