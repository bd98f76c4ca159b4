// Carries out the links in a course's texts: "http://", "help://", "file://" and "menu://".
#pragma once

class IScreenHost;
class QString;

// Any other link is reported and does nothing.
void ExecuteLinkCommand(IScreenHost& host, const QString& link);
