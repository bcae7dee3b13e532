#include "keyfile_test_env.h"
