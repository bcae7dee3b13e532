/*
 * Defines the single state object that the options code shares.
 */
#include "options/options_state.h"

OptionsState options;
