#include "media/video/OGG2.h"

#include "coursedata/container/Bag.h"
#include "media/video/VideoView.h"
#include "platform/core/EmbeddedModule.h"
#include "platform/core/Format.h"
#include "platform/core/PostedCall.h"
#include "platform/core/Text.h"
#include "platform/gui/QtConvert.h"

#include <QCoreApplication>

#include <span>

std::string_view VorbeoImage();

namespace {

std::function<void(VorbeoHandle)> NotifyHandler;

// No exception may reach the library; 0 stands for any failure.
template <class Action>
auto Guarded(Action action) -> decltype(action())
{
    try {
        return action();
    } catch (const std::exception&) {
        return {};
    }
}

// The library owns the stream until it closes it.
void* VorbeoOpenCallback(const char* name, const char*)
{
    return Guarded([name] { return Baggage().CreateStream(AnsiToWide(StripLoopMarkers(name))).release(); });
}

int32_t VorbeoReadCallback(void* buffer, int32_t size, int32_t count, void* stream)
{
    return Guarded([=] { return int32_t(static_cast<TBaggageStream*>(stream)->Read(buffer, int64_t(size) * count)); });
}

int32_t VorbeoCloseCallback(void* stream)
{
    delete static_cast<TBaggageStream*>(stream);
    return 0;
}

int32_t VorbeoNotifyCallback(const PlayerState* state)
{
    const auto forward = [handle = state->Handle] {
        if (const auto handler = NotifyHandler)
            handler(handle);
    };
    QMetaObject::invokeMethod(QCoreApplication::instance(), PostedCall(forward), Qt::QueuedConnection);
    return 0;
}

// The program neither seeks nor asks for lengths, so it needs no seek callback.
TVorbeoLibrary InitVorbeo(const TVorbeoLibrary& library)
{
    library.Init(VorbeoOpenCallback, VorbeoReadCallback, nullptr, VorbeoCloseCallback, VorbeoNotifyCallback);
    return library;
}

using TSharedMailbox = std::shared_ptr<TFrameMailbox>;

void PresentPicture(void* context, const VorbeoPicture* picture)
{
    const QImage borrowed(reinterpret_cast<const uchar*>(picture->Pixels), picture->Width, picture->Height,
                          QImage::Format_RGB32);
    TVideoFrame frame{borrowed.copy(), {picture->DestX, picture->DestY, picture->DestWidth, picture->DestHeight}};
    for (const VorbeoLabel& label : std::span(picture->Labels, picture->LabelCount))
        frame.Labels.push_back({label.Y, ToQColor(label.Color), label.Text});
    (*static_cast<TSharedMailbox*>(context))->Put(std::move(frame), !picture->IsRedraw);
}

} // namespace

TVorbeoLibrary LoadVorbeoLibrary(std::string_view image)
{
    constexpr const char* Name = "VORBEO2";
    try {
        const TEmbeddedModule module(Name, image);
        const auto bind = [&]<class Function>(Function*& entry, const char* name) {
            entry = module.Bind<Function>(name);
        };
        TVorbeoLibrary library{};
        bind(library.Init, "Vorbeo_Init");
        bind(library.Open, "Vorbeo_Open");
        bind(library.Play, "Vorbeo_Play");
        bind(library.Stop, "Vorbeo_Stop");
        bind(library.Close, "Vorbeo_Close");
        bind(library.Prepare, "Vorbeo_Prepare");
        bind(library.SetVideoWindow, "Vorbeo_SetVideoWindow");
        bind(library.GetVideoConfig, "Vorbeo_GetVideoConfig");
        bind(library.SetVideoConfig, "Vorbeo_SetVideoConfig");
        bind(library.GetState, "Vorbeo_GetState");
        bind(library.SetAlphaBackground, "Vorbeo_SetAlphaBackground");
        bind(library.GetGenericConfig, "Vorbeo_GetGenericConfig");
        bind(library.SetGenericConfig, "Vorbeo_SetGenericConfig");
        bind(library.RedrawLastFrame, "Vorbeo_RedrawLastFrame");
        bind(library.SetAudioDeviceID, "Vorbeo_SetAudioDeviceID");
        return library;
    } catch (const EModuleError& error) {
        throw EModuleError(Format("Cannot load \"%s\"! (%s)", Name, error.Message()));
    }
}

const TVorbeoLibrary& Vorbeo()
{
    static const TVorbeoLibrary library = InitVorbeo(LoadVorbeoLibrary(VorbeoImage()));
    return library;
}

void SetVorbeoNotifyHandler(std::function<void(VorbeoHandle)> handler)
{
    NotifyHandler = std::move(handler);
}

void SetVorbeoWindow(VorbeoHandle handle, std::shared_ptr<TFrameMailbox> mailbox)
{
    const TVorbeoLibrary& library = Vorbeo();
    const VorbeoWindow window{.Context = new TSharedMailbox(std::move(mailbox)),
                              .Present = PresentPicture,
                              .Release = [](void* context) { delete static_cast<TSharedMailbox*>(context); }};
    if (library.SetVideoWindow(handle, &window) != VorbeoOk)
        window.Release(window.Context);
}

std::string StripLoopMarkers(std::string name)
{
    const size_t start = name.find("-[");
    if (const size_t end = name.find(']', start); end != std::string::npos)
        name.erase(start, end - start + 1);
    return name;
}
