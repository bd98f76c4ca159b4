#include "coursedata/settings/PropDefs.h"

#include "coursedata/settings/PropertyTrustees.h"

// The end of a definition, for each value of a row's last column.
#define USERS_Player " 'Player'"
#define USERS_Dolcevo " 'Dolcevo'"
#define USERS_Both " 'Player|Dolcevo'"
#define USERS_Deprecated " 'Deprecated'"
#define USERS_Unstated ""

QString TypeDefinitionText()
{
    return "TStringIndexed = string;";
}

QString PropertyDefinitionText()
{
    return
#define SETTING(name, type, defaultValue, users) #name ": " #type " = " defaultValue ";" USERS_##users "\r\n"
#include "base/program/CourseSettingRows.inc"
#undef SETTING
        ;
}

std::unique_ptr<TPropertyTrustee> CreateCourseTrustee()
{
    TypeDefinitions().SetDefinitions(TypeDefinitionText());
    auto trustee = std::make_unique<TPropertyTrustee>();
    trustee->SetDefinitions(PropertyDefinitionText());
    return trustee;
}
