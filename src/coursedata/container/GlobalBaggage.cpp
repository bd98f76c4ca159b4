#include "coursedata/container/Bag.h"

#include "platform/core/Paths.h"
#include "platform/core/ScopeExit.h"

namespace {

TBaggage* globalBaggage = nullptr;

} // namespace

struct TGlobalBaggage::Registration
{
    explicit Registration(TBaggage& baggage) : Global(globalBaggage, &baggage) {}

    TScopedValue<TBaggage*> Global;
};

TGlobalBaggage::TGlobalBaggage() : registration_(std::make_unique<Registration>(*this))
{
    Tagged = FileHasBaggage(ProgramFileName());
}

TGlobalBaggage::~TGlobalBaggage() = default;

TBaggage& Baggage()
{
    if (!globalBaggage)
        throw EInvalidOperation("There is no container object.");
    return *globalBaggage;
}
