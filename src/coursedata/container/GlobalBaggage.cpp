#include "base/DebugIF.h"
#include "base/ItemSource.h"
#include "base/program/RunOptions.h"
#include "coursedata/container/Bag.h"
#include "coursedata/container/HttpStream.h"

#include "platform/core/Paths.h"
#include "platform/core/ScopeExit.h"

namespace {

TBaggage* globalBaggage = nullptr;

// The debug log reaches the portal over the container reader's HTTP while the program has its container object.
struct TDebugLogPosting
{
    TDebugLogPosting() { SetDebugLogPoster(MakeDebugLogPoster(BuiltInPortalHost)); }
    TDebugLogPosting(const TDebugLogPosting&) = delete;
    TDebugLogPosting& operator=(const TDebugLogPosting&) = delete;
    ~TDebugLogPosting() { SetDebugLogPoster({}); }
};

} // namespace

struct TGlobalBaggage::Registration : IItemSource
{
    explicit Registration(TBaggage& baggage) : Global(globalBaggage, &baggage) {}

    bool HasItem(const QString& name) const override { return Baggage().FileExists(name); }
    std::string ReadItem(const QString& name) const override { return Baggage().ReadItem(name); }

    TScopedValue<TBaggage*> Global;
    TScopedValue<const IItemSource*> Items{ItemSource(), this};
    TDebugLogPosting DebugLog;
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
