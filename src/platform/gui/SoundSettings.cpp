#include "platform/gui/SoundSettings.h"

#include "platform/core/Process.h"

#include <QStandardPaths>
#include <QStringList>

namespace {

struct TSettingsProgram
{
    const char* Program;
    QStringList PlaybackArguments;
    QStringList RecordingArguments;
};

// In the order of preference: the desktops' own panels, then the sound server's mixer.
const TSettingsProgram* FindSettingsProgram()
{
    static const TSettingsProgram programs[] = {
        {"gnome-control-center", {"sound"}, {"sound"}},
        {"systemsettings", {"kcm_pulseaudio"}, {"kcm_pulseaudio"}},
        {"pavucontrol", {"--tab=3"}, {"--tab=4"}},
    };
    for (const TSettingsProgram& program : programs) {
        if (!QStandardPaths::findExecutable(program.Program).isEmpty())
            return &program;
    }
    return nullptr;
}

} // namespace

bool HasSoundSettings()
{
    return FindSettingsProgram() != nullptr;
}

bool OpenSoundSettings(SoundSettingsPage page)
{
    const TSettingsProgram* program = FindSettingsProgram();
    if (!program)
        return false;
    const QString path = QStandardPaths::findExecutable(program->Program);
    const QStringList& arguments =
        page == SoundSettingsPage::Playback ? program->PlaybackArguments : program->RecordingArguments;
    return TProgramStart(QStringList(path) + arguments).StartDetached().has_value();
}
