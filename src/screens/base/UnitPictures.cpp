#include "screens/base/UnitPictures.h"

#include "base/program/CourseSettings.h"
#include "coursedata/course/PrjIF.h"
#include "plan/model/SagiPlan.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"

QString NumberedPictureName(const QString& pictureTemplate, int number)
{
    try {
        return Format(pictureTemplate, number);
    } catch (const EConvertError&) {
        return {};
    }
}

QString StillPictureName(TPlanNode* node)
{
    if (!Settings().StartStyleGroup)
        return AnsiToWide(ProjectInterface().GetVideoStill());
    TPlanNode* unit = node;
    if (unit && unit->Kind() != inCourse)
        unit = TSagiPlan::GetSecondLevelAncestor(unit);
    if (!unit)
        return {};
    return unit->Proxy.Pict.isEmpty() ? NumberedPictureName(Settings().DefaultUnitPictTemplate, unit->Index() + 1)
                                      : unit->Proxy.Pict;
}
