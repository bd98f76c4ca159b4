#include "support/smallcourse/SmallCourse.h"

TTableWriter MakeTable(const QString& name, const QString& columns, int keyCount)
{
    std::vector<Column> list;
    for (const QString& column : columns.split(' ')) {
        list.push_back(column.endsWith('$') ? Column::Memo(column.chopped(1)) : Column::Integer(column));
        list.back().IsKey = std::ssize(list) <= keyCount;
    }
    return {name, list};
}

TTableWriter ProjectTable(const TCells& cells)
{
    TCells row = {{"ID", 17},
                  {"TITLE", "Английский"},
                  {"PRODUCTCODE", "ABC"},
                  {"COURSELANGUAGE", LANG_ENGLISH},
                  {"TRANSLATIONLANGUAGES", "5,1,99"},
                  {"COURSE", "<?xml?>\n<course ID=\"1\">\n<f ID=\"4\">\n<e ID=\"12\" NAME=\"first\"/>\n</f>\n"
                             "<f ID=\"5\">\n<e ID=\"12\" NAME=\"second\"/>\n</f>\n</course>"}};
    row.insert(row.end(), cells.begin(), cells.end());
    return MakeTable("_PRJ", "ID TITLE$ PRODUCTCODE$ COURSELANGUAGE TRANSLATIONLANGUAGES$ VIDEOSTILL$ RELEASE "
                             "ACTIVATOR$ COURSE$ OPTIONS$")
        .NamedRow(row);
}

TTableWriter TextTable(const QString& name)
{
    return MakeTable(name, "ID LANGUAGE TEXT$ OPTIONFLAGS DEFAULTWIDTH DEFAULTHEIGHT", 2);
}

TTableWriter ConversationTable(int id, TCell title, TCell script)
{
    return MakeTable("_CNV", "ID TITLE$ SCRIPT$ CONTENTFEATURES$").Row({id, std::move(title), std::move(script)});
}

TTableWriter ConversationUnits(int id, const std::vector<TCell>& scripts)
{
    TTableWriter units = MakeTable("_UNT", "ID ITEMINDEX SCRIPT$", 2);
    for (std::size_t unit = 0; unit < scripts.size(); ++unit)
        units.Row({id, int(unit), scripts[unit]});
    return units;
}

TSmallCourse::TSmallCourse(const std::vector<TTableWriter>& tables)
    : TOpenCourse(TContainerWriter().Add(ProjectTable()).Add(TextTable()))
{
    for (const TTableWriter& table : tables)
        Patch(TContainerWriter().Add(table));
    Data.OpenProject();
}
