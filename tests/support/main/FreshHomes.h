// Each test gets a home folder of its own, as it does when ctest runs it alone, so that tests that run in one
// process do not find what an earlier one left there: profiles, the registry, the portal page's copy.
#pragma once

#include "support/common/Folders.h"

#include <gtest/gtest.h>

#include <memory>

class TFreshHomes : public testing::EmptyTestEventListener
{
public:
    // Before the test's fixture is made, and after it is gone.
    void OnTestStart(const testing::TestInfo&) override { home_ = std::make_unique<TTempHome>(); }
    void OnTestEnd(const testing::TestInfo&) override { home_.reset(); }

private:
    std::unique_ptr<TTempHome> home_;
};
