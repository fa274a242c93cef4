#pragma once

#include "data/dataset.h"

// Stock of drinking water (type exactly "1") and of empty buckets (type exactly "2") over a product list;
// a type with blanks around it counts for neither.
struct ProductTotals {
    qlonglong water = 0;
    qlonglong buckets = 0;
};
ProductTotals ComputeProductTotals(const DataSet& products);
