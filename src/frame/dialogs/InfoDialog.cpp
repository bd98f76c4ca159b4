#include "frame/dialogs/InfoDialog.h"

#include "base/DebugIF.h"
#include "base/program/RunOptions.h"
#include "coursedata/container/Bag.h"
#include "coursedata/course/PrjIF.h"
#include "coursedata/course/TextIF.h"
#include "frame/layout/WindowPlacement.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "platform/gui/QtConvert.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>

#include <grp.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

constexpr QSize ClientSize{461, 410};
constexpr QRect MemoBounds{8, 8, 445, 337};
constexpr QRect ButtonBounds{162, 370, 113, 25};
constexpr int FontPixels = 11;
constexpr char16_t Bullet = u'\u2022';

QString ReadText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
}

QString Field(const QString& text, const QString& key)
{
    for (const QString& line : text.split(u'\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed();
    return {};
}

QString SystemLine()
{
    utsname names{};
    uname(&names);
    QString release = ReadText("/etc/os-release");
    if (release.isEmpty())
        release = ReadText("/usr/lib/os-release");
    return SystemLine(release, names.sysname, names.release);
}

QString ProcessorLine()
{
    const QString name = Field(ReadText("/proc/cpuinfo"), "model name");
    return Format("%s, %d processors", name.section(u':', 1).trimmed(), int(sysconf(_SC_NPROCESSORS_ONLN)));
}

QString MemoryLine()
{
    struct sysinfo memory
    {
    };
    sysinfo(&memory);
    const auto megabytes = [&](unsigned long count) { return int((std::uint64_t(count) * memory.mem_unit) >> 20); };
    return Format("%d MB free of %d MB", megabytes(memory.freeram), megabytes(memory.totalram));
}

// The locales that the system and the user are set up with, most general first: a run under the C locale still has a
// language of its own.
QStringList ConfiguredLocales()
{
    QStringList names;
    for (const char* path : {"/etc/locale.conf", "/etc/default/locale"})
        names << Field(ReadText(path), "LANG=").remove(u'"');
    for (const char* variable : {"LANG", "LANGUAGE"})
        names << qEnvironmentVariable(variable).section(u':', 0, 0);
    return names;
}

bool IsAdministrator()
{
    if (geteuid() == 0)
        return true;
    std::vector<gid_t> groups(std::max(getgroups(0, nullptr), 0));
    groups.resize(std::max(getgroups(int(groups.size()), groups.data()), 0));
    for (const char* name : {"sudo", "wheel", "admin"})
        if (const group* entry = getgrnam(name); entry && std::ranges::find(groups, entry->gr_gid) != groups.end())
            return true;
    return false;
}

// The version of a driver that the kernel loaded as a module of its own; empty for one built in.
QString DriverVersion(const QString& driver)
{
    return driver.isEmpty() ? QString() : ReadText("/sys/module/" + driver + "/version");
}

} // namespace

QString SystemLine(const QString& osRelease, const QString& kernel, const QString& kernelRelease)
{
    const auto value = [&](const QString& key) { return Field(osRelease, key + "=").remove(u'"'); };
    QString distribution = value("PRETTY_NAME");
    if (distribution.isEmpty())
        distribution = QStringList{value("NAME"), value("VERSION")}.join(u' ').trimmed();
    const QString name = distribution.isEmpty() || distribution == kernel ? kernel : distribution + ", " + kernel;
    const QStringList numbers = kernelRelease.split(QRegularExpression("[.-]"));
    return Format("%s (Version %d.%d Build %d)", name, numbers.value(0).toInt(), numbers.value(1).toInt(),
                  numbers.value(2).toInt());
}

QString CourseLine(const QString& series, const QString& title, const QString& version)
{
    return Format("%s - %s (%s)", series, title, version);
}

void TDeviceList::Add(const QString& category, TDevice device)
{
    auto place = std::ranges::find_if(categories_,
                                      [&](const TCategory& known) { return CompareText(known.Name, category) >= 0; });
    if (place == categories_.end() || CompareText(place->Name, category) != 0)
        place = categories_.insert(place, {category, {}});
    auto& devices = place->Devices;
    const auto before =
        std::ranges::find_if(devices, [&](const TDevice& known) { return CompareText(known.Name, device.Name) >= 0; });
    devices.insert(before, std::move(device));
}

QString TDeviceList::Text() const
{
    QStringList lines;
    for (const TCategory& category : categories_) {
        lines << category.Name;
        for (const TDevice& device : category.Devices)
            lines << QString(" %1  %2").arg(QChar(Bullet)).arg(device.Name) +
                         (device.DriverVersion.isEmpty() ? QString() : " (Driver " + device.DriverVersion + ")");
    }
    return lines.join(u'\n');
}

TDeviceList ReadDevices()
{
    TDeviceList devices;
    for (const QString& card : QDir("/sys/class/drm").entryList({"card?", "card??"}, QDir::Dirs | QDir::System)) {
        const QString events = ReadText("/sys/class/drm/" + card + "/device/uevent");
        const QString driver = Field(events, "DRIVER=");
        if (driver.isEmpty())
            continue;
        const QString id = Field(events, "PCI_ID=");
        devices.Add("Display adapters", {id.isEmpty() ? driver : Format("%s (%s)", driver, id), DriverVersion(driver)});
    }
    // Lines such as " 0 [PCH            ]: HDA-Intel - HDA Intel PCH", then one with the card's place.
    for (const QString& line : ReadText("/proc/asound/cards").split(u'\n')) {
        const qsizetype dash = line.indexOf(" - ");
        if (dash < 0 || !line.contains("]:"))
            continue;
        const QString driver = line.section("]:", 1).section(" - ", 0, 0).trimmed();
        devices.Add("Sound devices", {line.mid(dash + 3).trimmed(), DriverVersion(driver)});
    }
    return devices;
}

QString LanguageName(const QLocale& locale, const QStringList& configured)
{
    if (locale.language() != QLocale::C)
        return QLocale::languageToString(locale.language());
    for (const QString& name : configured)
        if (const QLocale::Language language = QLocale(name.section(u'.', 0, 0)).language();
            !name.isEmpty() && language != QLocale::C)
            return QLocale::languageToString(language);
    // The C locale speaks American English.
    return QLocale::languageToString(QLocale::English);
}

QStringList InformationLines()
{
    const TProjectInterface& project = ProjectInterface();
    QStringList lines{CourseLine(project.GetSeries(), project.GetTitle(), project.GetVersion()),
                      Format("Software %s", GetAppFileVersion()),
                      RunOptions().CourseExecutable.isEmpty() ? "Original" : "Fixup", "Baggage"};
    // Support reads these lines off the learner's screen: an address opened with a login shows none of it.
    for (const QString& location : Baggage().Locations())
        lines << (location.isEmpty() ? QString::fromUtf8("\xc2\xabunnamed\xc2\xbb") : WithoutUserInfo(location));
    lines << QString() << SystemLine() << ProcessorLine() << MemoryLine()
          << LanguageName(QLocale::system(), ConfiguredLocales());
    if (IsAdministrator())
        lines << "Administrator";
    lines << QString();
    if (const QString devices = ReadDevices().Text(); !devices.isEmpty())
        lines << devices.split(u'\n');
    return lines;
}

TInfoForm::TInfoForm() : memo_(this)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(GetAppText(AppMenuInfo));
    setFixedSize(ClientSize);
    QFont font("Arial");
    font.setPixelSize(FontPixels);
    setFont(font);
    memo_.setGeometry(MemoBounds);
    memo_.setReadOnly(true);
    QPalette colours = memo_.palette();
    colours.setColor(QPalette::Base, palette().color(QPalette::Window));
    memo_.setPalette(colours);
    memo_.setPlainText(InformationLines().join(u'\n'));
    auto* okay = new QPushButton(GetAppText(AppButtonOK), this);
    okay->setGeometry(ButtonBounds);
    okay->setDefault(true);
    connect(okay, &QPushButton::clicked, this, &QDialog::accept);
    PlaceOnScreen();
}

// Centred with its decoration on the screen of the window that opens it, not on that window: Qt would also lift it by
// a title bar's height.
void TInfoForm::PlaceOnScreen()
{
    const QWidget* opener = QApplication::activeWindow();
    const QScreen* shown = opener && opener->screen() ? opener->screen() : QGuiApplication::primaryScreen();
    move(ToQPoint(CenteredInWorkArea(FromQSize(size()), std::nullopt, FromQRect(shown->availableGeometry()), false)));
}
