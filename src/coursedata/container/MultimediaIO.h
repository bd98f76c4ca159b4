// Container items for the media readers, which name a file together with its stream modes and report failure by
// a result instead of an exception. Closing a file is destroying its stream.
#pragma once

#include "coursedata/container/BagStream.h"

QString GetMMIOFileName(const QString& itemName, TStreamModes modes = {});

// Opens what such a name stands for in the global container object. A failure is shown in a message box and gives
// null, so call this on the main thread.
std::unique_ptr<TBaggageStream> OpenMMIOFile(const QString& fileName);
