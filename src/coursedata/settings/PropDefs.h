// The definitions of a course's settings, in the definition language.
#pragma once

#include <QString>

#include <memory>

class TPropertyTrustee;

QString TypeDefinitionText();
// One line for each row of base/program/CourseSettingRows.inc.
QString PropertyDefinitionText();

// A trustee with every course setting at its default. It sets the shared types, which empties all other trustees.
std::unique_ptr<TPropertyTrustee> CreateCourseTrustee();
