#include "coursedata/course/BaseIF.h"

#include "coursedata/tables/ADB.h"

TBaseInterface::TBaseInterface(const char* className) : table_(std::make_unique<TATable>())
{
    table_->SetName(className);
}

TBaseInterface::~TBaseInterface() = default;

void TBaseInterface::Close()
{
    if (ReleaseBrowseList())
        Notify({NotifyCode::Closing, 0, {}});
    table_->Close();
}
