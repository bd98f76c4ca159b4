#include "Rows.h"
#include "base/BFMisc.h"
#include "coursedata/dictionary/DictIF2.h"
#include "report/Report.h"
#include "support/smallcourse/SmallCourse.h"

void ReportDictionaryRows()
{
    constexpr int WordCount = 30'000;
    QStringList words;
    TTableWriter table("_DCT", {Column::Integer("ID").Key(), Column::SmallInt("LANGUAGE"), Column::String("WORD"),
                                Column::String("TRANSCRIPTION")});
    for (int id = 1; id <= WordCount; ++id) {
        words << QString::number(id * 2654435761U, 36) + "ä";
        table.Row({id, LANG_ENGLISH, words.last(), "W ER D"});
    }
    const TSmallCourse course({table});
    TDictionaryInterface dictionary;
    dictionary.Open(false);

    const double sorting = MeasureSeconds([&] {
        std::vector<std::string> keys;
        for (const QString& word : words)
            keys.push_back(CollationKey(word, Qt::CaseSensitive));
        std::ranges::sort(keys);
    });
    ReportAtMost("index of 30,000 words / sorting their keys", MeasureSeconds([&] { dictionary.BuildIndex(); }),
                 sorting, 3);
}
