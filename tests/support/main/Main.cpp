#include "support/common/Folders.h"
#include "support/main/FreshHomes.h"

#include <QCoreApplication>
#include <gmock/gmock.h>

int main(int argc, char** argv)
{
    testing::InitGoogleMock(&argc, argv);
    const TTempHome home;
    const QCoreApplication application(argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new TFreshHomes);
    return RUN_ALL_TESTS();
}
