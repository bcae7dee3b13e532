/*
 * Defines the single instance, filled from its default member initializers.
 */
#include "common/front_end_state.h"

FrontEndState front_end;
