#include "support/sound/SoundServer.h"

#include "support/common/WaitFor.h"

#include <QFile>

#include <csignal>
#include <cstring>
#include <stdexcept>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr auto ServerVariable = "PULSE_SERVER";
// Longer than the null sink and the recorder hold sound back.
constexpr int SettleMs = 200;

void Await(const std::function<bool()>& condition, const TChildProcess& process)
{
    if (!WaitFor(condition))
        throw std::runtime_error("The sound server does not answer: " + process.Errors());
}

// The socket's file appears when the server binds it, a moment before it listens: a client that connects in between
// is refused, and a recorder refused so ends at once.
bool Accepts(const QString& socket)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(socket);
    if (path.size() >= qsizetype(sizeof address.sun_path))
        throw std::runtime_error("The sound server's socket has too long a path: " + path.toStdString());
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (client < 0)
        return false;
    const bool accepted = ::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(client);
    return accepted;
}

} // namespace

TSoundServer::TSoundServer(int samplesPerSec, int channels)
    : format_{channels, samplesPerSec, 16}, previousServer_(qgetenv(ServerVariable))
{
    const QString socket = folder_.Path("socket");
    // With rewinds a null sink stalls new streams and drops their first samples.
    const QString sink =
        QString("module-null-sink format=s16le rate=%1 channels=%2 norewinds=1").arg(samplesPerSec).arg(channels);
    const QStringList script = {
        "load-module " + sink + " sink_name=speaker sink_properties=device.description=Speaker",
        "load-module " + sink + " sink_name=voice",
        "load-module module-remap-source master=voice.monitor source_name=microphone "
        "source_properties=device.description=Microphone",
        "set-default-sink speaker",
        "set-default-source microphone",
        "load-module module-native-protocol-unix auth-anonymous=1 socket=" + socket,
    };
    server_.emplace(
        QStringList{"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "--disable-shm",
                    "--realtime=no", "--high-priority=no", "-F",
                    folder_.Write("server.pa", script.join('\n').toStdString())},
        QStringList{"PULSE_RUNTIME_PATH=" + folder_.Path("run"), "PULSE_STATE_PATH=" + folder_.Path("state")});
    Await([&] { return Accepts(socket); }, *server_);
    qputenv(ServerVariable, "unix:" + socket.toUtf8());

    const auto recorder = [&](const QString& device) {
        return QStringList{"parec",
                           "--device=" + device,
                           "--latency-msec=20",
                           "--format=s16le",
                           QString("--rate=%1").arg(samplesPerSec),
                           QString("--channels=%1").arg(channels)};
    };
    listener_.emplace(recorder("speaker.monitor"));
    // The microphone's own master, so that this recorder is not one of the microphone's streams.
    microphone_.emplace(recorder("voice.monitor"));
    for (const TChildProcess* recording : {&*listener_, &*microphone_})
        Await([&] { return !recording->Output().empty(); }, *recording);
}

TSoundServer::~TSoundServer()
{
    qputenv(ServerVariable, previousServer_);
}

TSamples TSoundServer::Heard()
{
    const size_t settled = listener_->Output().size() + format_.AvgBytesPerSec() * SettleMs / 1000;
    std::string bytes;
    Await([&] { return (bytes = listener_->Output()).size() >= settled; }, *listener_);
    bytes.resize(bytes.size() - bytes.size() % format_.BlockAlign());
    return SamplesOf(std::string_view(bytes).substr(forgotten_ * sizeof(int16_t)));
}

TSamples TSoundServer::Said() const
{
    std::string bytes = microphone_->Output();
    bytes.resize(bytes.size() - bytes.size() % format_.BlockAlign());
    return SamplesOf(bytes);
}

void TSoundServer::Forget()
{
    forgotten_ += Heard().size();
}

void TSoundServer::Speak(const TSamples& samples)
{
    speaker_.reset();
    SpeakFile(folder_.Write("speech.wav", WavFile(samples, format_.SamplesPerSec, format_.Channels)));
}

void TSoundServer::SpeakFile(const QString& wavPath)
{
    speaker_.emplace(QStringList{"paplay", "--device=voice", wavPath});
}

namespace {

// The streams of that kind ("source-outputs", "sink-inputs") on the device of that kind ("sources", "sinks") and name:
// lines of "index<TAB>name<TAB>..." for the devices, "index<TAB>device<TAB>..." for the streams.
int StreamsOn(const char* devices, const QString& name, const char* streams)
{
    const auto column = [](const QString& line, int n) { return line.split('\t').value(n); };
    QString device;
    for (const QString& line : QString::fromStdString(RunTool({"pactl", "list", "short", devices})).split('\n'))
        if (column(line, 1) == name)
            device = column(line, 0);
    int count = 0;
    for (const QString& line : QString::fromStdString(RunTool({"pactl", "list", "short", streams})).split('\n'))
        count += !device.isEmpty() && column(line, 1) == device ? 1 : 0;
    return count;
}

} // namespace

int TSoundServer::MicrophoneStreams() const
{
    return StreamsOn("sources", "microphone", "source-outputs");
}

int TSoundServer::SpeakerStreams() const
{
    return StreamsOn("sinks", "speaker", "sink-inputs");
}

bool TSoundServer::IsSpeaking()
{
    return speaker_ && speaker_->IsRunning();
}

void TSoundServer::Kill()
{
    server_->Signal(SIGKILL);
    server_->WaitForExit();
}
