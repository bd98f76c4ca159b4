// Opens the documents, web pages and programs that a course links to. The names come from the course, so what they
// open must lie inside the course's folder.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The folder of the course's program, with its trailing separator.
QString CourseFolder();

// The path of a name that a course gives, inside the course's folder: a relative name counts from there, an absolute
// one must lie in it. Nothing for a name that leads out, by ".." or a link.
std::optional<QString> ConfineToCourseFolder(const QString& fileName);

// A document goes to the desktop's opener; an ".EXE" is started. Either must lie inside the course's folder, where a
// relative name counts from; a document of an absolute name may also lie beside the program. Web and mail addresses
// go to the desktop, those of other schemes are refused. Says so in a message box when it refuses, without the login
// of an address.
void OpenDocument(const QString& fileName);

// The page that shows an address of a course not yet published, as a link. The link's text leaves out its login.
QString BuildLinkPage(const QString& url);

// False for a program that is missing, lies outside the course's folder or does not start.
bool StartCourseProgram(const QString& fileName, const QStringList& arguments = {});
// Starts the course's "Setup.exe" or "Set.exe", and says so where the course has neither.
void RunSetup(const QString& parameters);
