// The blank profile that the sample course offers for "/EXTERNALPROFILE": the course's plan, which the learner's first
// login makes their own.
#pragma once

#include <QString>

#include <string>

// A zip archive with the plan of the course in "COURSE.BAG". The profile dialog offers a template by the name of its
// root, so the plan's root is given the course's name.
std::string ProfileTemplate(const QString& structure, const QString& courseName);
