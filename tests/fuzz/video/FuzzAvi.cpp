#include "media/video/avi/AviDecoders.h"
#include "platform/core/Streams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TMemoryStream stream({data, data + size});
    try {
        TAviFile file(stream);
        const auto audio = TAviAudioDecoder::Create(file);
        TAviVideoDecoder video(file);
        while (const auto chunk = file.NextChunk()) {
            if (chunk->Kind == AviChunkKind::Sound)
                audio->Decode(chunk->Bytes);
            else
                video.Decode(*chunk);
        }
        audio->Flush();
    } catch (const EVideoError&) {
    }
    return 0;
}
