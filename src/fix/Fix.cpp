// Fix replaces installed Players with the one in the container that is appended to its own file.

#include "coursedata/container/Bag.h"
#include "fix/MainFix.h"
#include "platform/gui/Application.h"

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    try {
        TBaggage payload;
        payload.OpenStartupLocations(TApplication::arguments().mid(1));
        TForm3 form(payload);
        form.show();
        return TApplication::exec();
    } catch (const std::exception& error) {
        ShowError(MessageOf(error));
        return EXIT_FAILURE;
    }
}
