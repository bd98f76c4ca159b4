#include "media/players/Players.h"

#include "platform/core/Exceptions.h"

namespace {

TSoundPlayers* Instance = nullptr;

TSoundPlayers& Players()
{
    if (!Instance)
        throw EInvalidOperation("The sound players do not exist");
    return *Instance;
}

} // namespace

TSoundPlayers::TSoundPlayers()
{
    Instance = this;
}

TSoundPlayers::~TSoundPlayers()
{
    Instance = nullptr;
}

TSndSyncPlayer& GetSndSyncPlayer()
{
    return Players().SndSyncPlayer;
}

TSndAsyncPlayer& GetSndAsyncPlayer()
{
    return Players().SndAsyncPlayer;
}

TSlowPlayer& GetSlowPlayer()
{
    return Players().SlowPlayer;
}

TAudioPlayer& GetAudioPlayer()
{
    return Players().AudioPlayer;
}
