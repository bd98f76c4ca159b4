// Help topics and web pages inside the Player: HTML help pages and web addresses go to the browser window, topics of
// a compiled help file to the help window.
#pragma once

#include <QString>
#include <QUrl>

class TBrowserWindow;

// A topic that names an ".EXE" or ".SWF" starts a guided tour; only ".CHM" and ".HTM" files are shown.
void OpenHelpFile(const QString& fileName, const QString& topic);
// Says so in a message box when the file is missing, or has no page for the topic.
void ShowHtmlHelpTopic(const QString& fileName, const QString& topic);
// False, and says so, for a page that the help file lacks.
bool MayShowHelpPage(const QUrl& url);
// A topic's window is as tall as the work area leaves room for; a booklet's is smaller.
void SizeHelpWindow(TBrowserWindow& window, bool booklet);
// An unpublished course shows the address as a link, followed only when the learner clicks it.
void ShowURL(const QString& url);
