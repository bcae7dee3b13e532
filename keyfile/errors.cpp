#include "keyfile/errors.h"

namespace keyfile {

int32_t kf_last_error = 0;

}  // namespace keyfile
