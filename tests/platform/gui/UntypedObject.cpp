#include "UntypedObject.h"

namespace {

struct TUntypedObject : QObject
{
};

} // namespace

QObject* MakeUntypedObject(QObject& parent)
{
    auto* object = new TUntypedObject;
    object->setParent(&parent);
    return object;
}
