/*
 * Composes the batch file's text in memory, one add_line call per line, in the order of the
 * finished file. When QSUB_HOME is empty, the script sets just those variables that are empty and
 * jumps over the batchjob block. Otherwise it goes to that block, which sets all four
 * unconditionally. Both ways meet at continue.
 */
#include "common/ini_batch_lines.h"

#include <initializer_list>

namespace {

void add_line(std::string& text, std::initializer_list<std::string_view> parts) {
  for (std::string_view part : parts) text.append(part);
  text.append("\r\n");
}

}  // namespace

std::string ini_batch_text(const IniBatchValues& v) {
  std::string t;
  add_line(t, {"@echo off"});
  add_line(t, {"REM   Installation sets the delivery directory of the Qarn2d product resources for this"});
  add_line(t, {"REM   machine."});
  add_line(t, {"REM   If batch, assign variables to executing machine to override batch environment"});
  add_line(t, {"if NOT \"%QSUB_HOME%\" == \"\" goto batchjob:"});
  add_line(t, {"if \"%PRO_DD_QARNNUC%\" == \"\" set PRO_DD_QARNNUC=", v.resource_path, "\\"});
  add_line(t, {"REM   Installation sets the delivery directory of the Qarn2d product RDB for this"});
  add_line(t, {"REM   machine."});
  add_line(t, {"if \"%RefPath%\" == \"\" set RefPath=", v.refdata_path, "\\"});
  add_line(t, {"REM   Installation sets the Language to use with the Qarn2d product for this"});
  add_line(t, {"REM   machine."});
  add_line(t, {"if \"%QARN_LANGUAGE%\" == \"\" set QARN_LANGUAGE=", v.language});
  add_line(t, {"REM   Execute the Delivered, User Definable, environment variable for product on"});
  add_line(t, {"REM   this machine."});
  // The added backslash lets a file name follow directly: exe_path C:\app makes
  // %APP_BIN%qarnloc.bat read C:\app\qarnloc.bat.
  add_line(t, {"if \"%APP_BIN%\" == \"\" set APP_BIN=", v.exe_path, "\\"});
  add_line(t, {"goto continue"});
  add_line(t, {":batchjob"});
  add_line(t, {"set QARN_LANGUAGE=", v.language});
  add_line(t, {"set PRO_DD_QARNNUC=", v.resource_path, "\\"});
  add_line(t, {"set RefPath=", v.refdata_path, "\\"});
  add_line(t, {"set APP_BIN=", v.exe_path, "\\"});
  add_line(t, {":continue"});
  // Tests presence, not content: a present but empty folder still writes "set MS=", which clears
  // MS.
  if (v.microstation) add_line(t, {"set MS=", *v.microstation});
  // Needs APP_BIN from either branch above; without "call", control would not return for the
  // user's overrides.
  add_line(t, {"call %APP_BIN%qarnloc.bat"});
  add_line(t, {"REM   Execute User overrides if present."});
  add_line(t, {"if \"%QARN2D_RDBLOC%\" == \"\" goto end:"});
  add_line(t, {"call %QARN2D_RDBLOC%"});
  add_line(t, {":end"});
  return t;
}
