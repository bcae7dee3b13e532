// utilpick: the tools launcher. It runs from the product's bin directory, which
// is its current directory, and ends when its main form goes.
#include <windows.h>

#include "forms/application.h"
#include "frmMain.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { forms::run(frmMain); }
