/*
 * Defines the one state object that vaultfront's sources share.
 */
#include "vaultfront/vaultfront_state.h"

VaultFrontState vaultfront;
