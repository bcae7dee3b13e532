// The seven tool dialogs that the main form opens, one accessor each.
#pragma once
#include "forms/form.h"

forms::Form& frmOnTop();
forms::Form& frmLoadFileTrans();
forms::Form& frmFSF();
forms::Form& frmIndexme();
forms::Form& frmMakeSchemaList();
forms::Form& frmMSCode();
forms::Form& frmTROVE();
