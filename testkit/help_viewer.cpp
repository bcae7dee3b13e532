#include "testkit/help_viewer.h"

#include <windows.h>

#include "testkit/registry.h"

namespace testkit {

namespace {

constexpr char kOverrides[] = "Software\\Wine\\DllOverrides";

}  // namespace

HelpViewerOff::HelpViewerOff() { set_reg_string(HKEY_CURRENT_USER, kOverrides, "winhlp32.exe", ""); }

HelpViewerOff::~HelpViewerOff() { delete_reg_value(HKEY_CURRENT_USER, kOverrides, "winhlp32.exe"); }

}  // namespace testkit
