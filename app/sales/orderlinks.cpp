#include "sales/orderlinks.h"

OrderLinks& OrderTabLinks() {
    static OrderLinks links;
    return links;
}
