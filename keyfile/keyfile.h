// The keyed-record (B-tree) file library: one include for its users.
#pragma once
#include "keyfile/errors.h"
#include "keyfile/file_utils.h"
#include "keyfile/format.h"
#include "keyfile/growth.h"
#include "keyfile/handle.h"
#include "keyfile/keyed_file.h"
#include "keyfile/keys.h"
#include "keyfile/node_io.h"
#include "keyfile/read.h"
#include "keyfile/search.h"
