// OK's test of one path field's text.
#pragma once
#include "options/options_fields.h"

// True when the text passes the field's test; mounts what it resolves.
bool field_passes(const PathField& field, const char* text);
