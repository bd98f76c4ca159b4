#include "e2e/frame/WordCourse.h"

#include "coursedata/dictionary/DictIF2.h"
#include "platform/core/Files.h"
#include "platform/core/Paths.h"
#include "support/plan/PlanCourse.h"

#include <QDir>
#include <QDirIterator>

std::string WordCourse::WordsFolder()
{
    return Folder(WordFolder, R"(WordFolder="True" NAME="Words")",
                  Folder(MyWords, R"(DictionaryMyWords="True" NAME="My words")") +
                      Folder(CardBoxes, R"(DictionaryMyIndexCardBoxes="True" NAME="Card boxes")") +
                      Folder(1330, R"(A1="True" NAME="A1")") +
                      Folder(AllWords, R"(DictionaryGlobal="True" NAME="All words")"));
}

TTableWriter WordCourse::Dictionary()
{
    TTableWriter table("_DCT", {Column::Integer("ID").Key(), Column::SmallInt("LANGUAGE"), Column::String("WORD"),
                                Column::SmallInt("WORDLEVEL"), Column::String("CONTENTFEATURES"),
                                Column::Blob("PRIMARYTRANSLATION_FRENCH"), Column::String("MEDIA_M")});
    for (int i = 0; i < 3; ++i) {
        table.Row({FirstWord + i, LANG_ENGLISH, QString("word%1").arg(i), 2, "91002", QString("mot%1").arg(i),
                   i == 0 ? FirstWordSound : ""});
    }
    return table;
}

QString WordCourse::LearnersDictionaryFolder()
{
    QDirIterator files(QDir::homePath(), {TDictionaryInterface::DataFileName}, QDir::Files | QDir::Hidden,
                       QDirIterator::Subdirectories);
    return files.hasNext() ? QFileInfo(files.next()).path() : QString();
}

std::vector<int> WordCourse::WordsMissingFromTheDictionary(TUnitList& plan, const QString& dictionaryFolder)
{
    TPlanCourse course(0, 3);
    if (!dictionaryFolder.isEmpty() && FileExists(JoinPath(dictionaryFolder, TDictionaryInterface::DataFileName)))
        course.UseLearnersDictionary(dictionaryFolder);
    std::vector<int> missing;
    plan.ForEachUnit([&](TUnitList&, TUnitList& unit) {
        if (unit.Tag == "word" && !course.Dictionary.FindBrowseRecord(unit.GetID()))
            missing.push_back(unit.GetID());
        return false;
    });
    return missing;
}
