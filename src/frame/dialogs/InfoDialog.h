// What is installed, for the learner and for support: the course, the Player, the open containers, the system and
// its display and sound devices.
#pragma once

#include <QDialog>
#include <QLocale>
#include <QPlainTextEdit>

#include <vector>

// Categories and their devices, each kept in order of their names without case. A device of a name already listed
// goes before the earlier one.
class TDeviceList
{
public:
    struct TDevice
    {
        QString Name;
        QString DriverVersion; // empty when the driver is the system's own
    };
    struct TCategory
    {
        QString Name;
        std::vector<TDevice> Devices;
    };

    void Add(const QString& category, TDevice device);
    // A line for each category, and one for each of its devices below it.
    QString Text() const;

private:
    std::vector<TCategory> categories_;
};

// The display adapters and sound cards that the system lists.
TDeviceList ReadDevices();
// "Name (Version 6.1 Build 0)": the distribution that os-release names, if any, then the kernel with the numbers of
// its release.
QString SystemLine(const QString& osRelease, const QString& kernel, const QString& kernelRelease);
// "Series - Title (Version)", also where the course leaves a part empty.
QString CourseLine(const QString& series, const QString& title, const QString& version);
// The name of the locale's language; for the C locale, that of the first configured locale that names one, else
// English.
QString LanguageName(const QLocale& locale, const QStringList& configured);
// The lines of the dialog, in order.
QStringList InformationLines();

class TInfoForm : public QDialog
{
public:
    TInfoForm();

private:
    void PlaceOnScreen();

    QPlainTextEdit memo_;
};
