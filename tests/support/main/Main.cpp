#include "support/common/Folders.h"

#include <QCoreApplication>
#include <gmock/gmock.h>

int main(int argc, char** argv)
{
    testing::InitGoogleMock(&argc, argv);
    const TTempHome home;
    const QCoreApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
