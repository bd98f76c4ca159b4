// Makes the dialogue tables of the sample course from its records.
#pragma once

#include "Pool.h"
#include "Source.h"

void AddDialogues(const std::vector<TRecord>& records, TPool& pool, TContainerWriter& container);
