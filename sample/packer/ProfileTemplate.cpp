#include "ProfileTemplate.h"

#include "coursedata/course/UnitList.h"
#include "coursedata/course/XmlText.h"
#include "platform/core/Zip.h"

std::string ProfileTemplate(const QString& structure, const QString& courseName)
{
    TUnitList plan;
    plan.LoadFromBytes(structure.toStdString());
    plan.SetBaggage("COURSE.BAG");
    plan.Properties.WriteValue("NAME", EncodeXmlText(courseName));
    TZipArchive profile;
    profile.Put("SagiPlan.xml", plan.SaveToBytes());
    return profile.Write();
}
