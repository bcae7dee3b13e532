// The seven help forms that the tool dialogs' Help buttons show.
#pragma once
#include "forms/form.h"

forms::Form& frmOnTopHelp();
forms::Form& frmFSFHelp();
forms::Form& ldfpphelp();
forms::Form& indexmehelp();
forms::Form& mkschlsthelp();
forms::Form& mscodehelp();
forms::Form& trovehelp();
