// Opens the documents, web pages and programs that a course links to. The names come from the course, so a program
// is started only when it lies inside the course's folder.
#pragma once

#include <QString>
#include <QStringList>

// The folder of the course's program, with its trailing separator.
QString CourseFolder();

// A document goes to the desktop's opener; an ".EXE" is started. A relative name counts from the course's folder.
// Says so in a message box when it refuses.
void OpenDocument(const QString& fileName);

// The page that shows an address of a course not yet published, as a link.
QString BuildLinkPage(const QString& url);

// False for a program that is missing, lies outside the course's folder or does not start.
bool StartCourseProgram(const QString& fileName, const QStringList& arguments = {});
// Starts the course's "Setup.exe" or "Set.exe", and says so where the course has neither.
void RunSetup(const QString& parameters);
