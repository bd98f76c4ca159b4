#include "base/stores/IniFileRegistry.h"

#include "platform/core/Exceptions.h"
#include "platform/core/MessageBox.h"

TIniFileRegistry::TIniFileRegistry(const QString& fileName)
    : TKeeperRegistry(fileName), settledRevision_(keeper_.Revision())
{}

TIniFileRegistry::~TIniFileRegistry()
{
    try {
        if (keeper_.Revision() != settledRevision_)
            UpdateFile();
    } catch (const std::exception& error) {
        ShowError(MessageOf(error));
    }
}

void TIniFileRegistry::UpdateFile()
{
    settledRevision_ = keeper_.Revision();
    keeper_.UpdateFile();
}
