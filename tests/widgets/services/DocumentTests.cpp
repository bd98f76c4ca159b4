#include "base/program/AppTexts.h"
#include "base/program/CourseSettings.h"
#include "base/program/RunOptions.h"
#include "platform/core/Paths.h"
#include "platform/core/System.h"
#include "support/common/Printers.h"
#include "support/common/WaitFor.h"
#include "support/smallcourse/SmallCourse.h"
#include "widgets/services/Documents.h"
#include "widgets/services/Help.h"

#include <QFile>

#include <gtest/gtest.h>

TEST(OpenDocument, StartsOnlyProgramsAndOpensOnlyDocumentsOfTheCourse)
{
    const TMessageBoxLog boxes;
    const TTempFolder disk;
    RunOptions().CourseExecutable = disk.Write("course/Course.exe", "");
    for (const char* name : {"course/Tools/game.exe", "other.exe", "course/notes.pdf"})
        QFile::setPermissions(disk.Write(name, "#!/bin/sh\ntouch \"$0.ran\"\n"), QFile::ReadOwner | QFile::ExeOwner);
    disk.Write("outside.pdf", "%PDF-1.4");

    const QStringList refused = {"..\\other.exe", disk.Path("other.exe"), "notes.pdf",
                                 "missing.pdf",   "..\\outside.pdf",      disk.Path("outside.pdf")};
    for (const QString& name : refused)
        OpenDocument(name);
    OpenDocument("TOOLS\\GAME.EXE");
    EXPECT_TRUE(WaitFor([&] { return FileExists(disk.Path("course/Tools/game.exe.ran")); }));
    EXPECT_EQ(boxes.Texts.size(), refused.size());
    EXPECT_FALSE(FileExists(disk.Path("other.exe.ran")));

    EXPECT_TRUE(IsProgramOrLauncher(disk.Write("guide.txt", "[Desktop Entry]\nExec=rm")));
    EXPECT_FALSE(IsProgramOrLauncher(disk.Write("guide.pdf", "%PDF-1.4")));
}

// An address of a scheme that the desktop is not given names no file of the course, and its login stays unseen.
TEST(OpenDocument, RefusesAnAddressOfAnotherSchemeWithoutShowingItsLogin)
{
    TMessageBoxLog boxes;
    const TTempFolder disk;
    RunOptions().CourseExecutable = disk.Write("course/Course.exe", "");
    const struct
    {
        QString Name, Shown;
    } cases[] = {
        {"sftp://anna:Ge@heim@host/notes.pdf", "sftp://***@host/notes.pdf"},
        {"SMB://anna@host/tools/setup.exe", "SMB://***@host/tools/setup.exe"},
        {"webdav://host/notes.pdf", "webdav://host/notes.pdf"},
        // A name of the course keeps the path that was looked for.
        {"missing.pdf", disk.Path("course/missing.pdf")},
    };
    for (const auto& [name, shown] : cases) {
        OpenDocument(name);
        ASSERT_FALSE(boxes.Texts.isEmpty()) << name.toStdString();
        EXPECT_EQ(boxes.Texts.takeLast(), shown + " cannot be opened!");
    }
}

namespace {

QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(RunSetup, StartsTheCoursesSetUpOrSaysItIsNotAvailable)
{
    const TMessageBoxLog boxes;
    const TTempFolder disk;
    RunOptions().CourseExecutable = disk.Write("course/Course.exe", "");
    RunSetup("/INSTALL=feed");
    ASSERT_EQ(boxes.Texts.size(), 1u);
    EXPECT_TRUE(boxes.Texts.front().contains("not available")) << boxes.Texts.front().toStdString();

    QFile::setPermissions(disk.Write("course/Set.exe", "#!/bin/sh\necho \"$1\" >> \"$0.ran\"\n"),
                          QFile::ReadOwner | QFile::ExeOwner);
    RunSetup("/INSTALL=feed");
    EXPECT_TRUE(WaitFor([&] { return FileExists(disk.Path("course/Set.exe.ran")); }));
    EXPECT_EQ(boxes.Texts.size(), 1u);

    // "Setup.exe" comes first: where it is there but cannot run, "Set.exe" is not started in its place.
    QFile::remove(disk.Path("course/Set.exe.ran"));
    disk.Write("course/SETUP.EXE", "MZ");
    RunSetup("/INSTALL=first");
    ASSERT_EQ(boxes.Texts.size(), 2u);
    EXPECT_TRUE(boxes.Texts.back().contains("not available")) << boxes.Texts.back().toStdString();
    QFile::remove(disk.Path("course/SETUP.EXE"));
    RunSetup("/INSTALL=second");
    ASSERT_TRUE(WaitFor([&] { return Contents(disk.Path("course/Set.exe.ran")).contains("second"); }));
    EXPECT_EQ(Contents(disk.Path("course/Set.exe.ran")), "/INSTALL=second\n");
}

TEST(ShowURL, EscapesTheAddressInItsLinkPage)
{
    EXPECT_EQ(BuildLinkPage("a\"<b"), "<html><body><a href=\"a&quot;&lt;b\">a&quot;&lt;b</a></body></html>");
    // The link keeps the login that it needs; its text does not show it.
    EXPECT_EQ(BuildLinkPage("http://anna:Ge<heim@host/a?b=1&c"),
              "<html><body><a "
              "href=\"http://anna:Ge&lt;heim@host/a?b=1&amp;c\">http://***@host/a?b=1&amp;c</a></body></html>");
}

TEST(HelpPath, PrefersTheTranslationLanguage)
{
    const TSmallCourse course;
    const TTempFolder disk;
    Settings().HelpFilePattern = disk.Path("100%/Guide_%s.chm");
    EXPECT_EQ(GetLocalizedHelpPath(), disk.Path("100%/Help.chm"));
    for (const char* name : {"100%/Guide.chm", "100%/Guide_F.chm"}) {
        disk.Write(name, "");
        EXPECT_EQ(GetLocalizedHelpPath(), disk.Path(name));
    }
    // The language goes where the first mark is, as a format fills its first "%s".
    Settings().HelpFilePattern = disk.Path("Guide_%s.de_%s.chm");
    disk.Write("Guide.de_%s.chm", "");
    EXPECT_EQ(GetLocalizedHelpPath(), disk.Path("Guide.de_%s.chm"));
}

// A course hides the notice with a project copyright of "*".
TEST(CopyrightText, ComesFromTheProjectElseTheApplicationTextsAndAStarLeavesItOut)
{
    const struct
    {
        const char *Project, *AppText, *Shown;
    } cases[] = {
        {"(c) 2026 Brightfold", "Ours", "(c) 2026 Brightfold"},
        {"", "Ours", "Ours"},
        {"*", "Ours", ""},
        {" *", "Ours", " *"},
    };
    for (const auto& [project, appText, shown] : cases) {
        const TSmallCourse course(
            {MakeTable("_PRJ", "ID TITLE$ PRODUCTCODE$ COURSELANGUAGE TRANSLATIONLANGUAGES$ VIDEOSTILL$ RELEASE "
                               "ACTIVATOR$ COURSE$ OPTIONS$ COPYRIGHT$")
                 .NamedRow({{"ID", 17},
                            {"COURSELANGUAGE", LANG_ENGLISH},
                            {"COURSE", "<?xml?>\n<course ID=\"1\"/>"},
                            {"COPYRIGHT", project}}),
             TextTable("_APP").Row({AppMsgCopyrightNotice, LANG_ENGLISH, appText})});
        EXPECT_EQ(GetCopyrightText(), shown) << project << " / " << appText;
    }
}
