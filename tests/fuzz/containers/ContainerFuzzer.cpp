// Opens the input as a container and reads its items.

#include "coursedata/container/Bag.h"

extern "C" int LLVMFuzzerTestOneInput(const char* data, std::size_t size)
{
    try {
        TMemoryStream source({data, size});
        TBaggage baggage;
        baggage.Open(source);
        for (const QString& name : baggage.ListItems("*").mid(0, 16))
            if (baggage.FileExists(name) && baggage.ReadItem(name) != baggage.ReadItem(name, smReadPaged))
                std::abort();
    } catch (const Exception&) {
        // Refusing the input is a right answer.
    }
    return 0;
}
