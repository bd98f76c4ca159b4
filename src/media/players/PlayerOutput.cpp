#include "media/players/PlayerOutput.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/MessageBox.h"
#include "platform/core/PostedCall.h"

WaveResult TPlayerOutput::Open(const TWaveFormat& format, std::function<void()> onBuffersDone)
{
    Close();
    const WaveResult result = device_.Open(format, [this] { PostDone(); });
    if (result != WaveResult::Ok && result != WaveResult::NoDevice)
        return result;
    device_.Pause();
    onBuffersDone_ = std::move(onBuffersDone);
    receiver_ = std::make_unique<QObject>();
    return WaveResult::Ok;
}

void TPlayerOutput::Close()
{
    device_.Close();
    receiver_.reset();
    buffers_.clear();
}

void TPlayerOutput::Write(std::string_view bytes, int units)
{
    buffers_.push_back({int(bytes.size()), units});
    if (device_.Write({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}) != WaveResult::Ok)
        PostDone();
}

std::vector<TPlayerOutput::TBuffer> TPlayerOutput::TakeDoneBuffers()
{
    const auto firstPending = buffers_.end() - device_.PendingBuffers();
    std::vector<TBuffer> done(buffers_.begin(), firstPending);
    buffers_.erase(buffers_.begin(), firstPending);
    return done;
}

void TPlayerOutput::PostDone()
{
    QMetaObject::invokeMethod(receiver_.get(), PostedCall(onBuffersDone_), Qt::QueuedConnection);
}

void CheckWaveResult(WaveResult result, const char* function)
{
    if (result == WaveResult::Ok)
        return;
    const std::string_view text = WaveErrorText(result);
    throw Exception(function ? Format("%s: %s", function, text) : Format("%s", text));
}

void RunPlaybackStep(const std::function<void()>& step, const std::function<void()>& abandon)
{
    try {
        step();
    } catch (const EAbort&) {
        abandon();
    } catch (const std::exception& error) {
        abandon();
        ShowError(MessageOf(error));
    }
}
