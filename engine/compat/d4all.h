#pragma once
// Everything of the old engine's interface in one include.
#include "compat/Code4.h"
#include "compat/Data4.h"
#include "compat/Date4.h"
#include "compat/Error4.h"
#include "compat/Expr4.h"
#include "compat/Field4.h"
#include "compat/File4.h"
#include "compat/Index4.h"
#include "compat/List4.h"
#include "compat/Relate4.h"
#include "compat/Str4.h"
#include "compat/Util4.h"
