// The smallest host, in plain C. It plays the file that it is given, and writes to its standard output a digit for
// each state, then a line break and the last picture.
#include "vorbeo/Vorbeo.h"

#include <semaphore.h>
#include <stdio.h>

static sem_t Stopped;

static void* Open(const char* name, const char* mode)
{
    return fopen(name, mode);
}

static int32_t Read(void* buffer, int32_t size, int32_t count, void* stream)
{
    return (int32_t)fread(buffer, 1, (size_t)size * count, stream);
}

static int32_t Close(void* stream)
{
    return fclose(stream);
}

static int32_t Notify(const PlayerState* state)
{
    if (state->Event == EventStateChanged)
        printf("%d", state->State);
    return state->State == StateStopped ? sem_post(&Stopped) : 0;
}

static void Present(void* file, const VorbeoPicture* picture)
{
    if (picture->IsRedraw)
        fwrite(picture->Pixels, sizeof *picture->Pixels, (size_t)picture->Width * picture->Height, file);
}

int main(int argc, char** argv)
{
    const VorbeoWindow window = {stdout, Present, NULL};
    sem_init(&Stopped, 0, 0);
    Vorbeo_Init(Open, Read, NULL, Close, Notify);
    const VorbeoHandle player = Vorbeo_Open(argv[argc - 1], 0, 0, 0, 0);
    Vorbeo_SetVideoWindow(player, &window);
    if (Vorbeo_Prepare(player, 1) != VorbeoOk)
        return 1;
    sem_wait(&Stopped);
    putchar('\n');
    Vorbeo_RedrawLastFrame(player);
    return Vorbeo_Close(player);
}
