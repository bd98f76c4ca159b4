#include "media/players/AudioSink.h"

#include "media/players/PlayerOutput.h"

void TAudioSink::Open(int channels, int samplesPerSec)
{
    if (const WaveResult result = device_.Open({channels, samplesPerSec, 16}); result != WaveResult::NoDevice)
        CheckWaveResult(result, "waveOutOpen");
    device_.Pause();
}
