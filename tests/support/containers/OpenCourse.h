// The global container object of a test, open on a temporary container file:
//     TOpenCourse course(TContainerWriter().Add(table).Add("INTRO.WAV", sound));
#pragma once

#include "coursedata/container/Bag.h"
#include "support/common/Folders.h"
#include "support/containers/ContainerWriter.h"

class TOpenCourse : public TGlobalBaggage
{
public:
    explicit TOpenCourse(const TContainerWriter& items = {}) { Patch(items); }

    // Opens a further container, whose items hide those of the earlier ones.
    void Patch(const TContainerWriter& items)
    {
        Open(folder_.Write(QString("course%1.bag").arg(Locations().size()), items.Bytes()));
    }

private:
    TTempFolder folder_;
};
