#include "base/stores/IniFileRegistry.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Files.h"
#include "platform/core/Format.h"
#include "platform/core/MessageBox.h"

TIniFileRegistry::TIniFileRegistry(const QString& fileName)
    : TKeeperRegistry(fileName), settledRevision_(keeper_.Revision())
{
    if (!keeper_.Damage().isEmpty())
        SetDamagedFileAside();
}

// What could be read is written anew at once: without the file, a run after a crash would take the profile for a new
// one.
void TIniFileRegistry::SetDamagedFileAside()
{
    const QString& fileName = keeper_.FileName();
    const QString aside = SetFileAside(fileName);
    QString failure;
    try {
        UpdateFile();
    } catch (const EStreamError& error) {
        failure = '\n' + error.Message();
    }
    ShowError(Format("%s cannot be read whole, and is kept as %s. What could be read is used, and written anew.\n%s%s",
                     fileName, aside, keeper_.Damage(), failure));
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
