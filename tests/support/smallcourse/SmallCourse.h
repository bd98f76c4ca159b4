// An English course with French and German translations, to which a test adds the tables that it is about.
#pragma once

#include "base/VekTypes.h"
#include "coursedata/course/CourseData.h"
#include "support/common/Printers.h"
#include "support/common/Replacements.h"
#include "support/containers/OpenCourse.h"

#include <gmock/gmock.h>

using TCells = std::vector<std::pair<QString, TCell>>;

// The columns are blank-separated names: integers, but memos where a name ends in "$". The first ones are the key.
TTableWriter MakeTable(const QString& name, const QString& columns, int keyCount = 1);
// The cells replace the usual ones.
TTableWriter ProjectTable(const TCells& cells = {});
// Empty, with the columns ID, LANGUAGE and TEXT, then the optional ones.
TTableWriter TextTable(const QString& name = "_TXT");
// One conversation, whose script holds what all its units share.
TTableWriter ConversationTable(int id, TCell title, TCell script = {});
// The scripts of a conversation's units, in order.
TTableWriter ConversationUnits(int id, const std::vector<TCell>& scripts);

class TSmallCourse : public TOpenCourse
{
public:
    // Opens the project and the text pool.
    explicit TSmallCourse(const std::vector<TTableWriter>& tables = {});

    TMessageBoxLog Boxes;
    TCourseData Data;
};

template <class Action>
QString FailureOf(Action action)
{
    try {
        action();
    } catch (const Exception& error) {
        return error.Message();
    }
    return "no failure";
}
