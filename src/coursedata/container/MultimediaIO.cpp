#include "coursedata/container/MultimediaIO.h"

#include "coursedata/container/Bag.h"
#include "coursedata/container/BaggageSession.h"
#include "coursedata/container/Locations.h"
#include "platform/core/Format.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Numbers.h"
#include "platform/core/Paths.h"

QString GetMMIOFileName(const QString& itemName, TStreamModes modes)
{
    return Format("C:\\%.4X.BAG+%s", modes.Bits(), itemName);
}

std::unique_ptr<TBaggageStream> OpenMMIOFile(const QString& fileName)
{
    const QString digits = ChangeFileExt(ExtractUrlFileName(fileName.section(u'+', 0, 0)), {});
    try {
        return Baggage().CreateStream(fileName.section(u'+', 1), TStreamModes::FromBits(StrToIntDef('$' + digits, 0)));
    } catch (const Exception& error) {
        ShowError(error.Message(), BaggageTitle);
        return nullptr;
    }
}
