#include "fuzz/audio/ReadSound.h"
#include "media/mpeg/MP3Decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ReadSound(data, size);

    // The sound of a video goes to the decoder directly, with padded frames and changing bit rates.
    std::span rest(data, size);
    TMP3Decoder decoder;
    decoder.DecodeStart(rest);
    int16_t output[2 * 1152];
    for (TMP3DecodeInfo info; decoder.GetDecodeInfo(rest, info) && decoder.DecodeFrame(rest, output);)
        rest = rest.subspan(info.Header.FrameSize());
    return 0;
}
