// The Player: opens the course, makes the program's single objects in order, and hands over to the frame.

#include "base/DebugIF.h"
#include "base/images/ImageMod.h"
#include "coursedata/container/Bag.h"
#include "coursedata/container/BaggageSession.h"
#include "coursedata/course/CourseData.h"
#include "coursedata/dictionary/DictIF2.h"
#include "frame/CourseStart.h"
#include "frame/StateMachine.h"
#include "frame/dialogs/MsgLog.h"
#include "frame/help/CompiledHelp.h"
#include "frame/magazine/BagProtocol.h"
#include "media/players/Players.h"
#include "media/tutor/VidMgr.h"
#include "media/video/OggPlay2.h"
#include "media/video/VideoPlay.h"
#include "platform/browser/WebView.h"
#include "platform/gui/Application.h"
#include "platform/net/dialog/CredentialsDialog.h"
#include "speech/Recognizer.h"

#include <cstdlib>

namespace {

int RunCourse()
{
    TImageModule images;
    TCourseData courseData;
    TDictionaryInterface dictionary;
    TSoundPlayers players;
    TVideoPlayer aviPlayer;
    TOggPlayer oggPlayer;
    TRecognizer recognizer;
    recognizer.HookAudioPlayers({&players.SndSyncPlayer,
                                 &players.SndAsyncPlayer,
                                 &players.SlowPlayer,
                                 &players.AudioPlayer,
                                 {&aviPlayer, &oggPlayer}});
    TVideoManager videoManager;
    videoManager.Interface().SetVideoPlayers(&aviPlayer, &oggPlayer);
    TMessageLog messageLog;
    const auto frame = CreateForm<TStateMachineForm>(courseData);
    frame->Start();
    return TApplication::exec();
}

} // namespace

int main(int argc, char** argv)
{
    SwitchOnDebugCheckPoints();
    PrepareBrowser();
    TApplication application(argc, argv);
    RegisterBagProtocol();
    RegisterHelpProtocol();
    TApplication::setQuitOnLastWindowClosed(false);
    SetCredentialsPrompt(AskForCredentials);

    QString errorTitle = BaggageTitle;
    try {
        TGlobalBaggage baggage;
        const QStringList parameters = TApplication::arguments().mid(1);
        ReadCommandLine(parameters);
        OpenCourseContainers(parameters);
        errorTitle.clear();
        return RunCourse();
    } catch (const std::exception& error) {
        ShowError(MessageOf(error), errorTitle);
        return EXIT_FAILURE;
    }
}
