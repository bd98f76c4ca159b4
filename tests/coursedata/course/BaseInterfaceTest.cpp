#include "coursedata/course/BaseIF.h"

#include <gtest/gtest.h>

namespace {

// An interface whose browse list is a flag, and which writes down what happens to it.
class TLoggingInterface : public TBaseInterface
{
public:
    TLoggingInterface() : TBaseInterface("TLoggingInterface") {}

    void Open(bool /*onlyIfPresent*/) override {}
    bool ReleaseBrowseList() override
    {
        Log.push_back(HasBrowseList ? "released" : "no list");
        return std::exchange(HasBrowseList, false);
    }

    bool HasBrowseList = false;
    std::vector<std::string> Log;
};

} // namespace

TEST(BaseInterface, CallsHandlersInOrderAndTellsOfClosingAListOnce)
{
    TLoggingInterface interface;
    interface.Notify({NotifyCode::Selected, 1});
    const int first = 0, second = 0, stranger = 0;
    const auto handler = [&](const char* name) {
        return [&, name](const TNotification& note) {
            interface.Log.push_back(name + std::to_string(int(note.Code)) + ":" + std::to_string(note.ID));
        };
    };
    interface.AttachNotify(&first, handler("a"));
    interface.AttachNotify(&second, handler("b"));
    interface.AttachNotify(&first, handler("c"));
    interface.Notify({NotifyCode::Selected, 1});
    interface.DetachNotify(&first);
    interface.DetachNotify(&stranger);
    interface.Notify({NotifyCode::Selected, 2});
    interface.Close();
    interface.HasBrowseList = true;
    interface.Close();

    EXPECT_EQ(interface.Log, (std::vector<std::string>{"a88:1", "b88:1", "c88:1", "b88:2", "c88:2", "no list",
                                                       "released", "b66:0", "c66:0"}));
}
