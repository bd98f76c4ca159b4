#include "base/stores/IniFileRegistry.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Files.h"
#include "platform/core/Format.h"
#include "platform/core/MessageBox.h"

TIniFileRegistry::TIniFileRegistry(const QString& fileName)
    : TKeeperRegistry(fileName), settledRevision_(keeper_.Revision())
{
    if (!keeper_.Damage().isEmpty())
        ShowError(Format("%s cannot be read whole, and is kept as %s. What could be read is used, and the next save "
                         "writes the file anew.\n%s",
                         fileName, SetFileAside(fileName), keeper_.Damage()));
}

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
