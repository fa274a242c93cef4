/*
 * Hands out the one TabWindows, made on first call.
 */
#include "mainform/tabwindows.h"

TabWindows& Tabs() {
    static TabWindows tabs;
    return tabs;
}
