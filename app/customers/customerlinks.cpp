#include "customers/customerlinks.h"

CustomerLinks& CustLinks() {
    static CustomerLinks links;
    return links;
}
