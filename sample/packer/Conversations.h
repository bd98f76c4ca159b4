// The sample's conversations with a filmed partner: their tables, their scripts and the videos these name.
#pragma once

#include "Pool.h"
#include "Source.h"

void AddConversations(const std::vector<TRecord>& records, TPool& pool, TContainerWriter& container);
