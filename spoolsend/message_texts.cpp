/*
 * Builds the usage box from the same texts that the error boxes show singly.
 */
#include "spoolsend/message_texts.h"

#include <cstdio>

int format_usage_text(char (&buffer)[kUsageBufferSize]) {
  return std::snprintf(buffer, sizeof buffer, "%s\n\n%s  %s", kUsageIntro, kArgumentsText,
                       kFlagText);
}
