/*
 * Hands out the single program-wide AppState, created on first use.
 */
#include "appstate.h"

AppState& App() {
    static AppState state;
    return state;
}
